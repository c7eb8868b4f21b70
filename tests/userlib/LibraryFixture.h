#pragma once

#include "TestHome.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"

#include <QtTest>
#include <memory>

namespace vezi::test {

// A fresh user folder with a seeded user library; `db` is pointed at it.
struct LibraryFixture
{
    TestHome home;
    QString path = home.file(QStringLiteral("data/u_Data.dat"));
    std::unique_ptr<Database> db;

    LibraryFixture()
    {
        QString error;
        if (!UserFolder::prepare(test::settings(), &error))
            qFatal("cannot prepare the user folder: %s", qPrintable(error));
        db = std::make_unique<Database>(QStringLiteral("User_Data"));
        db->setFileName(path);
        db->setPassword(Secrets::databasePassword(test::settings()));
    }
};

} // namespace vezi::test
