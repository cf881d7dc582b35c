// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ground of the walks over every window: a database with one member and one section, and the
// main window open on it.
#include "fees/feetest.h"
#include "members/mainwindow.h"

#include <memory>

namespace zv::test {

class MainWindowTest : public FeeTest {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        if (IsSkipped())
            return;
        member = addMember(QStringLiteral("Ács Béla"), QStringLiteral("I"), 7);
        db.exec(QStringLiteral("INSERT INTO szakosztaly (szakosztaly_nev) VALUES ('Atlétika')"));
        main = std::make_unique<Tfrm_Main>(db);
        main->openMemberList();
    }
    void TearDown() override
    {
        main.reset();
        FeeTest::TearDown();
    }

    std::unique_ptr<Tfrm_Main> main;
    int member = 0;
};

} // namespace zv::test
