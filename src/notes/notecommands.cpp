// SPDX-License-Identifier: GPL-3.0-or-later
#include "notes/notecommands.h"

#include "notes/documents.h"
#include "notes/noteswindow.h"
#include "ui/commandhost.h"
#include "store/table.h"

#include <optional>

namespace zv {

namespace {

struct Member {
    int key;
    QString name;
};

// The member list's current row; nothing when the list has none.
std::optional<Member> currentMember(const CommandHost& host)
{
    const Table& members = host.memberTable();
    // An inactive table or a record number of zero is taken as "no current member", so the
    // commands do nothing.
    if (!members.isActive() || members.recNo() == 0)
        return std::nullopt;
    // The key comes from the host and the name from the row's Ugyfel_nev field.
    return Member{host.currentMemberKey(), members.fieldByName(QStringLiteral("Ugyfel_nev")).asString()};
}

} // namespace

void InstallNoteCommands(CommandHost& host)
{
    // The member is read each time the action is triggered, not at install time. The lambdas hold
    // `host` by reference, so the host must outlive its actions.
    host.enableAction(QStringLiteral("aMegjegyzes"), [&host] {
        if (const auto member = currentMember(host))
            ShowMemberNotes(host.database(), member->key, member->name);
    });
    host.enableAction(QStringLiteral("aMegjegyzesUj"), [&host] {
        if (const auto member = currentMember(host))
            AddMemberNote(host.database(), member->key, member->name);
    });
    host.enableAction(QStringLiteral("aCsatolt"), [&host] {
        if (const auto member = currentMember(host))
            ShowMemberDocuments(host.database(), member->key, member->name);
    });
}

} // namespace zv
