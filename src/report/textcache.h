// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values worked out from texts (widths, shaped lines), kept in two generations: when the recent
// one is full it becomes the older one, so a long report keeps what it used lately instead of
// starting over. Each generation is a flat open-addressing table of (hash, entry) slots over an
// array of entries: a lookup reads one run of slots and compares texts only on a hash match,
// instead of walking a chain of separately allocated nodes.
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zv {

template <typename Value>
class TextCache {
public:
    explicit TextCache(std::size_t perGeneration) : m_limit(perGeneration), m_recent(perGeneration) {}

    // The value of a text, made by `make()` when neither generation has it. The reference stays
    // valid until the generation after next begins.
    template <typename Make>
    Value& get(const QString& text, Make&& make)
    {
        const std::size_t hash = qHash(text);
        if (Value* known = m_recent.find(text, hash))
            return *known;
        if (m_recent.size() >= m_limit) {
            m_older = std::move(m_recent);
            m_recent = Generation(m_limit);
        }
        if (Value* old = m_older.find(text, hash))
            return m_recent.add(text, hash, std::move(*old));
        return m_recent.add(text, hash, make());
    }

private:
    class Generation {
    public:
        Generation() = default;
        explicit Generation(std::size_t limit)
        {
            std::size_t slotCount = 16;
            while (slotCount < limit * 2) // at most half full, so runs stay short
                slotCount *= 2;
            m_slots.assign(slotCount, Slot{});
            m_entries.reserve(limit); // never grows past it, so references stay put
        }
        std::size_t size() const { return m_entries.size(); }

        Value* find(const QString& text, std::size_t hash)
        {
            if (m_slots.empty())
                return nullptr;
            const std::size_t mask = m_slots.size() - 1;
            const auto tag = std::uint32_t(hash >> 32) | 1u; // never 0, which marks a free slot
            for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
                const Slot& slot = m_slots[i];
                if (slot.tag == 0)
                    return nullptr;
                if (slot.tag == tag) {
                    Entry& entry = m_entries[slot.entry];
                    if (entry.text == text)
                        return &entry.value;
                }
            }
        }

        // The text must not be in the table yet and the table not be full.
        Value& add(const QString& text, std::size_t hash, Value&& value)
        {
            const std::size_t mask = m_slots.size() - 1;
            std::size_t i = hash & mask;
            while (m_slots[i].tag != 0)
                i = (i + 1) & mask;
            m_slots[i] = Slot{std::uint32_t(hash >> 32) | 1u, std::uint32_t(m_entries.size())};
            m_entries.push_back(Entry{text, std::move(value)});
            return m_entries.back().value;
        }

    private:
        struct Slot {
            std::uint32_t tag = 0;
            std::uint32_t entry = 0;
        };
        struct Entry {
            QString text;
            Value value;
        };
        std::vector<Slot> m_slots;
        std::vector<Entry> m_entries;
    };

    std::size_t m_limit;
    Generation m_recent, m_older;
};

} // namespace zv
