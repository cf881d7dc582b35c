#include "store/query.h"

#include "base/error.h"
#include "store/database.h"
#include "store/statement.h"

#include <QSet>

namespace zv {

namespace {

[[noreturn]] void readOnly()
{
    throw Error(QStringLiteral("A lekérdezés eredménye csak olvasható."));
}

// Whether a text is empty apart from blanks, comments and semicolons.
bool onlyTrailing(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace() || c == u';') {
            ++i;
        } else if (text.mid(i, 2) == u"--") {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? text.size() : end + 1;
        } else if (text.mid(i, 2) == u"/*") {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

Query::Query(Database& db, QObject* parent) : DataSet(db, parent)
{
}

Query::~Query()
{
    close();
}

void Query::setSql(const QString& sql)
{
    if (isActive())
        throw Error(QStringLiteral("A lekérdezés szövege csak zárt lekérdezésben módosítható."));
    m_sql = sql;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key.toUpper(), value);
}

void Query::checkWritable() const
{
    readOnly();
}

void Query::readRows()
{
    Statement st(database().handle(), m_sql);
    if (!st.isValid() || st.columnCount() == 0)
        throw Error(QStringLiteral("Az SQL utasítás nem ad vissza sorokat, ezért nem nyitható meg "
                                   "lekérdezésként."));
    if (!onlyTrailing(st.tail()))
        throw Error(QStringLiteral("Egy lekérdezés csak egy SQL utasításból állhat."));
    st.bindNamed(m_params);
    const int n = st.columnCount();
    QList<QVariantList> rows;
    {
        ResetGuard guard(st);
        while (st.step()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << st.column(i);
            rows << row;
        }
    }
    QList<ColumnDef> columns;
    QSet<QString> used;
    for (int i = 0; i < n; ++i) {
        QString name = st.columnName(i);
        for (int k = 1; used.contains(name.toUpper()); ++k)
            name = st.columnName(i) + QStringLiteral("_%1").arg(k);
        used.insert(name.toUpper());
        ColumnDef c{name, FieldType::Alpha, 0};
        const QString declared = st.columnDeclType(i);
        if (!declared.isEmpty()) {
            c.type = typeFromDeclared(declared, &c.size);
        } else {
            // A computed column: typed by its first value, texts sized by their longest.
            int longest = 1;
            bool typed = false;
            for (const QVariantList& row : std::as_const(rows)) {
                const QVariant& v = row[i];
                if (v.isNull())
                    continue;
                if (!typed) {
                    c.type = v.typeId() == QMetaType::LongLong ? FieldType::Integer
                             : v.typeId() == QMetaType::Double ? FieldType::Number
                             : v.typeId() == QMetaType::QByteArray ? FieldType::Memo
                                                                    : FieldType::Alpha;
                    typed = true;
                }
                if (v.typeId() == QMetaType::QString)
                    longest = std::max(longest, int(v.toString().size()));
            }
            if (c.type == FieldType::Alpha)
                c.size = longest;
        }
        columns << c;
    }
    setStoredFields(columns);
    m_rows = std::move(rows);
}

void Query::applyFilter()
{
    const CompiledFilter* filter = activeFilter();
    m_useVisible = filter != nullptr;
    m_visible.clear();
    if (!filter)
        return;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariantList& row = m_rows[r];
        if (filter->matches([&](const Field& f) { return typedFromStored(f.type(), row.value(f.index())); }))
            m_visible.push_back(r);
    }
}

void Query::openRows()
{
    try {
        readRows();
        applyFilter();
    } catch (...) {
        closeRows();
        throw;
    }
}

void Query::closeRows()
{
    m_rows.clear();
    m_visible.clear();
    m_useVisible = false;
}

int Query::rowCount() const
{
    return m_useVisible ? int(m_visible.size()) : int(m_rows.size());
}

QVariantList Query::storedRow(int row) const
{
    return m_rows[m_useVisible ? m_visible[size_t(row)] : row];
}

QVariantList Query::freshRow(int)
{
    readOnly();
}

int Query::insertRow(const QVariantList&)
{
    readOnly();
}

int Query::updateRow(int, const QVariantList&, const QVariantList&)
{
    readOnly();
}

int Query::deleteRow(int, const QVariantList&)
{
    readOnly();
}

void Query::filterChanged()
{
    applyFilter();
}

int Query::reread(int current)
{
    readRows();
    applyFilter();
    return current;
}

} // namespace zv
