// SPDX-License-Identifier: GPL-3.0-or-later
#include "maint/commandline.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/privatefiles.h"
#include "maint/maintenance.h"
#include "store/archive.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include "store/transfer.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace zv {

namespace {

// Printed to `out` for --help and to `err` after a wrong command line.
const char* const kUsage =
    "Használat:\n"
    "  zelvanor-karb                         a karbantartó ablak\n"
    "  zelvanor-karb karbantartas MAPPA      az adatbázis indexeinek újraépítése, ellenőrzése és tömörítése\n"
    "  zelvanor-karb verziovaltas MAPPA      verzióváltás; a program korábbi változatának táblái esetén\n"
    "                                        az adatbázis átalakítása (a régi fájlok nem változnak)\n"
    "  zelvanor-karb mentes MAPPA [ZIP]      a mappa ZIP mentése; alapértelmezés szerint a felhasználói\n"
    "                                        mappa Archiv almappájába, ééééhhnn.zip néven\n"
    "  zelvanor-karb kiszolgalora MAPPA URI  a mappa adatbázisának átköltöztetése egy adatbázis-kiszolgáló\n"
    "                                        üres adatbázisába (postgresql://gép[:port]/adatbázis?user=...);\n"
    "                                        a mappa nem változik\n"
    "  zelvanor-karb --help                  ez a leírás\n"
    "\n"
    "MAPPA helyén egy adatbázis-kiszolgáló címe (URI) is állhat.\n"
    "A feladatok alatt a Zelvanor program egyetlen gépen se használja az adatbázist (a mentés kivételével).\n"
    "Kilépési kód: 0 siker, 1 hiba, 2 hibás parancssor.\n";

void print(std::FILE* to, const QString& text)
{
    // Converted to the local 8-bit encoding for the terminal; each message gets its newline and is
    // flushed at once, so progress and questions show up in order with anything else written to
    // the stream.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fputc('\n', to);
    std::fflush(to);
}

// Questions are answered on the terminal ("i": yes); a job run without one (a scheduled job)
// gets no for an answer.
JobFeedback printedFeedback(std::FILE* err, std::FILE* in)
{
    JobFeedback feedback;
    feedback.progress.text = [err](const QString& label) { print(err, label); };
    feedback.ask = [err, in](const QString& question) {
        // Only when the answer would come from the real standard input and that is not a terminal
        // is the question answered no without reading; any other `in` stream is read.
        if (in == stdin && !isatty(fileno(stdin))) {
            print(err, question + QStringLiteral("\nNem: a válasz a terminálon adható meg."));
            return false;
        }
        print(err, question + QStringLiteral(" (i/n)"));
        char answer[16] = {};
        // Only a first character of "i" or "I" means yes; end of input or a failed read means no.
        // A line longer than the buffer leaves its rest to the next question.
        return std::fgets(answer, sizeof answer, in) && (answer[0] == 'i' || answer[0] == 'I');
    };
    return feedback;
}

QString defaultArchive()
{
    // The Archiv subfolder of the user folder is created as a private folder when needed; the file
    // is named after today in yyyyMMdd form, with ".zip" appended.
    const QString folder = QDir(app().UserFolder).filePath(QStringLiteral("Archiv"));
    if (!MakePrivateFolder(folder))
        throw Error(QStringLiteral("A mentési mappa nem hozható létre: %1").arg(folder));
    return QDir(folder).filePath(today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip"));
}

} // namespace

bool WantsCommandLine(const QStringList& args)
{
    // Any argument at all chooses the command line, even an unknown one, which then ends with the
    // usage text and status 2.
    return !args.isEmpty();
}

int RunCommandLine(const QStringList& args, std::FILE* out, std::FILE* err, std::FILE* in)
{
    const QString command = args.value(0);
    if (command == u"--help" || command == u"-h") {
        std::fputs(kUsage, out);
        return 0;
    }
    const bool archive = command == u"mentes";
    const bool move = command == u"kiszolgalora";
    const bool known = archive || move || command == u"karbantartas" || command == u"verziovaltas";
    // mentes takes one or two arguments after the command, kiszolgalora exactly two, the others
    // exactly one: "karbantartas X" has size 2 and passes, "karbantartas X Y" has size 3 and gives
    // status 2.
    if (!known || args.size() < (move ? 3 : 2) || args.size() > (archive || move ? 3 : 2)) {
        print(err, known ? QStringLiteral("Hibás parancssor.") : QStringLiteral("Ismeretlen parancs: %1").arg(command));
        std::fputs(kUsage, err);
        return 2;
    }
    // every local user can read a program's command line: a server's password belongs to the
    // password file
    for (const QString& arg : args.mid(1)) {
        // Every argument is checked, the folder and the ZIP or target address alike, before any
        // job starts.
        if (Database::isServerLocation(arg) && PgConnection::holdsPassword(arg)) {
            print(err, QStringLiteral("A kiszolgáló jelszavát ne írja a parancssorba, mert a gép többi "
                                      "felhasználója is láthatja: tegye a ~/.pgpass fájlba, és hagyja ki a címből."));
            return 2;
        }
    }
    try {
        if (command == u"karbantartas") {
            bool succeeded = false;
            // Only the rebuild reports success apart from its message: the message is printed
            // either way, and a failed rebuild gives status 1.
            const QString message = RebuildFolder(args[1], printedFeedback(err, in), &succeeded);
            print(err, message);
            return succeeded ? 0 : 1;
        }
        if (command == u"verziovaltas") {
            print(err, ChangeVersionOfFolder(args[1], printedFeedback(err, in)));
            return 0;
        }
        if (move) {
            print(err, MoveFolderToServerJob(args[1], args[2], printedFeedback(err, in)));
            return 0;
        }
        const QString folder = FolderInWork(args[1]);
        const QString zip = args.size() == 3 ? args[2] : defaultArchive();
        // An archive error is wrapped with a heading line above its own message; the outer catch
        // prints it and returns 1.
        try {
            WriteArchive(folder, zip, kMaximumLevel);
        } catch (const Error& e) {
            throw Error(QStringLiteral("Hiba az archiválás közben\n") + e.message());
        }
        print(
            err,
            QStringLiteral("A mentés elkészült: %1").arg(QDir::toNativeSeparators(QFileInfo(zip).absoluteFilePath())));
        return 0;
    } catch (const Error& e) {
        print(err, e.message());
        return 1;
    }
}

} // namespace zv
