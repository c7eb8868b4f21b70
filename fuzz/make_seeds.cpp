// Writes small workbooks into the folder given on the command line.
#include "XlsxFixture.h"

#include <QDir>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    using vezi::test::XlsxSheet;
    vezi::test::writeFile(dir + "/words.xlsx", vezi::test::makeXlsx({vezi::test::wordSheet(20)}));
    vezi::test::writeFile(dir + "/kinds.xlsx",
                          vezi::test::makeXlsx({XlsxSheet{"S", {{"a", "#n:1.5", "#b:0", "#i:x"}, {}, {"", "b"}}, {}},
                                                XlsxSheet{"T", {{"c"}}, {}}}));
    vezi::test::writeFile(dir + "/empty.xlsx", vezi::test::makeXlsx({XlsxSheet{"E", {}, {}}}));
    return 0;
}
