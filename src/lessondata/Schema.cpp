#include "Schema.h"

#include "lessondata/db/Table.h"

namespace vezi::Schema {

QStringList bookColumns()
{
    return {QStringLiteral("Book WideString(100)"), QStringLiteral("DBFileName STRING(255)")};
}

QStringList unitColumns()
{
    return {QStringLiteral("ID AUTOINC"), QStringLiteral("Book WideString(100)"),
            QStringLiteral("Unit WideString(100)")};
}

QStringList lessonColumns()
{
    return {QStringLiteral("ID AUTOINC"), QStringLiteral("Book WideString(100)"),
            QStringLiteral("Unit WideString(100)"), QStringLiteral("Lesson WideString(100)")};
}

QStringList itemColumns(ItemKind kind)
{
    QStringList c{QStringLiteral("ID AUTOINC"), QStringLiteral("Book WideString(100)"),
                  QStringLiteral("Unit WideString(100)"), QStringLiteral("Lesson WideString(100)")};
    if (kind == ItemKind::Word) {
        c << QStringLiteral("DanCi STRING(255)") << QStringLiteral("YinBiao WideString(100)")
          << QStringLiteral("CiXing WideString(20)") << QStringLiteral("CiYi STRING(255)");
    } else {
        c << QStringLiteral("JuZi STRING(1024)") << QStringLiteral("JuYi STRING(1024)");
    }
    c << QStringLiteral("Sound_Qw BLOB") << QStringLiteral("Sound_Chi BLOB");
    return c;
}

void createCatalogue(Database &db, bool withBooks)
{
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        if (withBooks)
            Table(&db, bookTable(kind)).create(bookColumns());
        Table(&db, unitTable(kind)).create(unitColumns());
        Table(&db, lessonTable(kind)).create(lessonColumns());
    }
}

void createItems(Database &db, ItemKind kind)
{
    Table(&db, itemTable(kind)).create(itemColumns(kind));
}

} // namespace vezi::Schema
