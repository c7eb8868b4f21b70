#include "TestHome.h"
#include "app/Startup.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace vezi;

// Qt's own dialogs speak the program's language: the buttons of message
// boxes and questions, the input box and the whole file dialog.
class TestChineseDialogs : public QObject
{
    Q_OBJECT

    static bool hasLatinWord(const QString &text)
    {
        static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
        return word.match(text).hasMatch();
    }

private slots:
    void initTestCase() { QVERIFY2(Startup::installQtTranslations(), "qt6-translations-l10n is missing"); }

    void messageAndQuestionButtons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("caption");
        QTest::newRow("OK") << int(QMessageBox::Ok) << QStringLiteral("确定");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << QStringLiteral("取消");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << QStringLiteral("是");
        QTest::newRow("No") << int(QMessageBox::No) << QStringLiteral("否");
    }
    void messageAndQuestionButtons()
    {
        QFETCH(int, button);
        QFETCH(QString, caption);
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确定要退出吗？"),
                        QMessageBox::StandardButton(button));
        QAbstractButton *b = box.button(QMessageBox::StandardButton(button));
        QVERIFY(b);
        // Mnemonics such as "确定(&O)" may follow the word.
        QVERIFY2(b->text().startsWith(caption), qPrintable(b->text()));
    }

    void inputBoxButtons()
    {
        QInputDialog input;
        input.setLabelText(QStringLiteral("名称："));
        input.show();
        const auto boxes = input.findChildren<QDialogButtonBox *>();
        QVERIFY(!boxes.isEmpty());
        for (QAbstractButton *b : boxes.first()->buttons())
            QVERIFY2(!hasLatinWord(b->text()), qPrintable(b->text()));
    }

    void fileDialogIsChinese_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen);
        QTest::newRow("save") << int(QFileDialog::AcceptSave);
    }
    void fileDialogIsChinese()
    {
        QFETCH(int, mode);
        test::TestHome home;
        QFileDialog dialog(nullptr, QStringLiteral("打开"), home.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptMode(mode));
        dialog.show();
        QCoreApplication::processEvents();
        // Every label ("Look in", "File name", "Files of type") and button.
        int checked = 0;
        for (QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->isVisible() && !label->text().isEmpty()) {
                QVERIFY2(!hasLatinWord(label->text()), qPrintable(label->text()));
                ++checked;
            }
        }
        for (QDialogButtonBox *box : dialog.findChildren<QDialogButtonBox *>())
            for (QAbstractButton *b : box->buttons()) {
                QVERIFY2(!hasLatinWord(b->text()), qPrintable(b->text()));
                ++checked;
            }
        QVERIFY(checked >= 4);
    }

    // The file dialog's dates come from the system locale, which the
    // program makes Chinese at start even under the C locale (this test's
    // main() starts like the program's), without passing it on to programs
    // it starts.
    void fileDialogDatesAreChinese()
    {
        QCOMPARE(qgetenv("LC_ALL"), QByteArray("C"));
        QCOMPARE(QLocale::system().name(), QStringLiteral("zh_CN"));
        test::TestHome home;
        QFile file(home.file(QStringLiteral("单词.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("打开"), home.path());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        auto *model = dialog.findChild<QFileSystemModel *>();
        QVERIFY(model);
        QModelIndex row;
        QTRY_VERIFY((row = model->index(file.fileName())).isValid()
                    && !model->index(row.row(), 3, row.parent()).data().toString().isEmpty());
        const QDateTime modified = QFileInfo(file).lastModified();
        const QString shown = model->index(row.row(), 3, row.parent()).data().toString();
        QCOMPARE(shown, QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
        QVERIFY2(!hasLatinWord(shown), qPrintable(shown));
    }

    void fileDialogsStartInTheLearnersFolders()
    {
        test::TestHome home;
        // Nothing asked and nothing used yet: the home folder, never the working folder.
        QCOMPARE(DialogFolders::startFolder(test::settings(), QString()), QDir::homePath());
        QCOMPARE(DialogFolders::startFolder(test::settings(), QDir::currentPath()), QDir::homePath());
        QCOMPARE(DialogFolders::startFolder(test::settings(), home.path() + QStringLiteral("/no/such/folder")), QDir::homePath());
        // The last folder used wins over the home folder…
        DialogFolders::remember(test::settings(), home.path() + QStringLiteral("/words.xlsx"));
        QCOMPARE(DialogFolders::startFolder(test::settings(), QString()), home.path());
        // …and a folder the caller asks for wins over both.
        QDir(home.path()).mkpath(QStringLiteral("Backup"));
        const QString backup = home.path() + QStringLiteral("/Backup");
        QCOMPARE(DialogFolders::startFolder(test::settings(), backup), backup);
        const QString proposed = backup + QStringLiteral("/copy.dat");
        QCOMPARE(DialogFolders::startFolder(test::settings(), proposed), proposed);
        DialogFolders::remember(test::settings(), backup, true);
        QCOMPARE(test::settings().readString(QStringLiteral("SystemSet"), QStringLiteral("LastFolder"), {}), backup);
    }
};

int main(int argc, char *argv[])
{
    // A desktop in the C locale, then the program's own start.
    qputenv("LC_ALL", "C");
    Startup::useChineseSystemLocale();
    QApplication app(argc, argv);
    TestChineseDialogs test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ChineseDialogs.moc"
