#pragma once
// Values worked out from texts (widths, shaped lines), kept in two generations: when the recent
// one is full it becomes the older one, so a long report keeps what it used lately instead of
// starting over. Each entry keeps its hash, so a lookup compares texts only on a hash match.
#include <QHash>
#include <QString>

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace zv {

template <typename Value>
class TextCache {
public:
    explicit TextCache(std::size_t perGeneration) : m_limit(perGeneration) { m_recent.reserve(m_limit); }

    // The value of a text, made by `make()` when neither generation has it.
    template <typename Make>
    Value& get(const QString& text, Make&& make)
    {
        if (const auto it = m_recent.find(text); it != m_recent.end())
            return it->second;
        if (m_recent.size() >= m_limit) {
            m_older = std::move(m_recent);
            m_recent = {};
            m_recent.reserve(m_limit);
        }
        if (const auto it = m_older.find(text); it != m_older.end())
            return m_recent.emplace(text, std::move(it->second)).first->second;
        return m_recent.emplace(text, make()).first->second;
    }

private:
    // Not noexcept on purpose: the standard map then stores each entry's hash.
    struct Hash {
        std::size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::size_t m_limit;
    std::unordered_map<QString, Value, Hash> m_recent, m_older;
};

} // namespace zv
