/*
 * Tests Cipher, a DES-based field cipher. A key string folds into an 8-byte key block, and data is
 * enciphered in zero-padded 8-byte blocks stored as uppercase hex. Deciphering stops at the first
 * zero byte and turns malformed hex into an empty result. Text passes through a multi-byte code
 * page where characters the page lacks become "?". The tests also cover Secrets, which reads
 * passwords and field keys from the settings; every test that calls test::settings() first creates
 * a test::TestHome.
 */
#include "TestHome.h"
#include "data/Cipher.h"
#include "data/Secrets.h"
#include "core/IniFile.h"

#include <QTest>

using namespace vezi;

namespace {
// A key string that folds into the given 8-byte DES key: string byte i
// (1-based) lands in block byte (i mod 8).
QByteArray keyStringFor(const QByteArray &desKey)
{
    // Moves the first key byte to the end. By the fold rule, string byte 8 (the old key byte 0)
    // lands in block byte 0, and string bytes 1 to 7 land in block bytes 1 to 7, so the string
    // folds back to exactly desKey.
    return desKey.mid(1) + desKey.left(1);
}
} // namespace

class TestCipher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyBlockFolds()
    {
        // Worked fold for the 9-byte row: bytes 01 to 07 go to block bytes 1 to 7, 08 goes to byte
        // 0, and 10 goes to byte 1 again, so 01+10 gives 11. In the wrap row, ff+02 gives 101,
        // which is kept as 01.
        QCOMPARE(Cipher::keyBlock("").toHex(), QByteArray("0000000000000000"));
        QCOMPARE(Cipher::keyBlock("\x01").toHex(), QByteArray("0001000000000000"));
        // The eighth byte goes to block byte 0, the ninth again to byte 1.
        QCOMPARE(Cipher::keyBlock(QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x10", 9)).toHex(),
                 QByteArray("0811020304050607"));
        // Sums wrap modulo 256.
        QCOMPARE(Cipher::keyBlock(QByteArray("\xff\x00\x00\x00\x00\x00\x00\x00\x02", 9)).toHex(),
                 QByteArray("0001000000000000"));
    }

    // Published DES known-answer vectors (FIPS 46 test data).
    void desKnownAnswers_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QString>("cipher");
        QTest::newRow("classic") << QByteArray::fromHex("133457799BBCDFF1")
                                 << QByteArray::fromHex("0123456789ABCDEF") << "85E813540F0AB405";
        QTest::newRow("zero result") << QByteArray::fromHex("0E329232EA6D0D73")
                                     << QByteArray::fromHex("8787878787878787") << "0000000000000000";
        QTest::newRow("weak-looking key") << QByteArray::fromHex("0101010101010101")
                                          << QByteArray::fromHex("8000000000000000") << "95F8A5E5DD31D900";
    }
    void desKnownAnswers()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QString, cipher);
        const QByteArray keyString = keyStringFor(key);
        // This first confirms that the built key string really folds to the vector's key, so a
        // cipher mismatch points at the DES step rather than at the folding.
        QCOMPARE(Cipher::keyBlock(keyString), key);
        QCOMPARE(Cipher::encipherHex(plain, keyString), cipher);
        // Deciphering cuts at the first zero byte, so a plaintext containing zeros, such as the
        // last row's, cannot round-trip and is checked only one way.
        if (!plain.contains('\0'))
            QCOMPARE(Cipher::decipherHex(cipher, keyString), plain);
    }

    void blockSizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hexDigits");
        QTest::newRow("empty") << "" << 16;
        QTest::newRow("4 syllables") << QString::fromUtf8("안녕하세") << 16;
        QTest::newRow("5 syllables") << QString::fromUtf8("안녕하세요") << 32;
        QTest::newRow("ascii 9") << "abcdefghi" << 32;
    }
    void blockSizes()
    {
        QFETCH(QString, text);
        QFETCH(int, hexDigits);
        // The home must exist before test::settings() is read, since the field key comes from
        // those settings.
        test::TestHome home;
        const QByteArray key = Secrets::wordFieldKey(test::settings());
        const QString stored = Cipher::encipherText(text, Cipher::CodePage::Korean, key);
        // Each 8-byte block gives 16 hex digits. The counts show that four syllables still fit one
        // block and five need two, and that nine ASCII bytes spill into a second block.
        QCOMPARE(stored.size(), hexDigits);
        QVERIFY(stored == stored.toUpper());
        QCOMPARE(Cipher::decipherText(stored, Cipher::CodePage::Korean, key), text);
    }

    void emptyTextIsEightZeroBytes()
    {
        const QByteArray key = "some key";
        // An empty input is padded to one block of zeros, and because deciphering stops at the
        // first zero, that block comes back empty.
        QCOMPARE(Cipher::encipherHex({}, key), Cipher::encipherHex(QByteArray(8, '\0'), key));
        QCOMPARE(Cipher::decipherHex(Cipher::encipherHex({}, key), key), QByteArray());
    }

    void malformedInput_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "";
        QTest::newRow("not hex") << "12G4567890ABCDEF";
        QTest::newRow("space") << "1234 67890ABCDEF";
        QTest::newRow("non-ascii") << QString::fromUtf8("１２34567890ABCDEF");
    }
    void malformedInput()
    {
        QFETCH(QString, stored);
        // Each row, including one with full-width digits and one with a space, gives an empty
        // result from both the byte path and the text path.
        QCOMPARE(Cipher::decipherHex(stored, "key"), QByteArray());
        QCOMPARE(Cipher::decipherText(stored, Cipher::CodePage::Chinese, "key"), QString());
    }

    void oddDigitFormsItsOwnByte()
    {
        // "ABC" reads as the bytes AB 0C, decrypted as one zero-filled block.
        const QByteArray key = "k";
        const QByteArray expectedBlock = QByteArray::fromHex("AB0C000000000000");
        // Decrypting the explicit block and the odd text must agree.
        QString explicitHex = QString::fromLatin1(expectedBlock.toHex().toUpper());
        // With an odd digit count, the last digit becomes its own byte. "ABC" therefore becomes AB
        // 0C, padded with zeros to one block.
        QCOMPARE(Cipher::decipherHex("ABC", key), Cipher::decipherHex(explicitHex, key));
        // And a real value with its last digit cut still yields its first block.
        const QString stored = Cipher::encipherHex("0123456789", key); // two blocks
        QCOMPARE(stored.size(), 32);
        // Seventeen digits are one full block plus one odd digit that forms a padded second block.
        // The first block still deciphers to the first eight characters.
        QCOMPARE(Cipher::decipherHex(stored.left(17), key).left(8), QByteArray("01234567"));
    }

    void cutAtFirstZero()
    {
        const QByteArray key = "key";
        QCOMPARE(Cipher::decipherHex(Cipher::encipherHex(QByteArray("ab\0cd", 5), key), key),
                 QByteArray("ab"));
    }

    void codePages()
    {
        test::TestHome home;
        const QByteArray key = Secrets::sentenceFieldKey(test::settings());
        const QString korean = QString::fromUtf8("저는 학생입니다.");
        const QString chinese = QString::fromUtf8("我是学生。");
        QCOMPARE(Cipher::toCodePage(QString::fromUtf8("가"), Cipher::CodePage::Korean).toHex(),
                 QByteArray("b0a1"));
        QCOMPARE(Cipher::toCodePage(QString::fromUtf8("中"), Cipher::CodePage::Chinese).toHex(),
                 QByteArray("d6d0"));
        QCOMPARE(Cipher::decipherText(Cipher::encipherText(korean, Cipher::CodePage::Korean, key),
                                      Cipher::CodePage::Korean, key),
                 korean);
        QCOMPARE(Cipher::decipherText(Cipher::encipherText(chinese, Cipher::CodePage::Chinese, key),
                                      Cipher::CodePage::Chinese, key),
                 chinese);
        // A character without a form in the code page becomes "?".
        QCOMPARE(Cipher::toCodePage(QString::fromUtf8("a😀b"), Cipher::CodePage::Chinese),
                 QByteArray("a?b"));
        // This character has no form in this page and so becomes one "?". In the emoji case above,
        // its two UTF-16 units also become a single "?".
        QCOMPARE(Cipher::toCodePage(QString::fromUtf8("学"), Cipher::CodePage::Korean), QByteArray("?"));
    }

    void damagedBytesShowQuestionMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("text");
        QTest::newRow("lead byte cut at the end") << QByteArray("\xb0\xa1\xb0") << 949 << QString::fromUtf8("가?");
        QTest::newRow("lone lead byte") << QByteArray("\xb0") << 949 << QStringLiteral("?");
        QTest::newRow("invalid in the middle") << QByteArray("a\xff" "b") << 936 << QStringLiteral("a?b");
        QTest::newRow("Chinese cut at the end") << QByteArray("\xd6\xd0\xd6") << 936 << QString::fromUtf8("中?");
    }

    // A stored field that deciphers to a broken multi-byte sequence shows
    // question marks; it never reads past its bytes (found by fuzz_cipher).
    void damagedBytesShowQuestionMarks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, page);
        QFETCH(QString, text);
        // The page number is cast straight to Cipher::CodePage. The same bytes are then checked
        // once directly and once after an encipher/decipher round trip, which only works because
        // no row contains a zero byte.
        QCOMPARE(Cipher::fromCodePage(bytes, Cipher::CodePage(page)), text);
        const QByteArray key = "key";
        QCOMPARE(Cipher::decipherText(Cipher::encipherHex(bytes, key), Cipher::CodePage(page), key), text);
    }

    // What a code page cannot hold is named, so nothing turns into "?" unseen.
    void missingCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("missing");
        QTest::newRow("simplified hanzi in a Korean field") << QString::fromUtf8("사과(苹果)") << 949 << QString::fromUtf8("苹");
        QTest::newRow("Korean in a Chinese field") << QString::fromUtf8("苹果 사과") << 936 << QString::fromUtf8("사과");
        QTest::newRow("each character once") << QString::fromUtf8("사사과") << 936 << QString::fromUtf8("사과");
        QTest::newRow("all held") << QString::fromUtf8("再见（对留下的人说）…") << 936 << QString();
        QTest::newRow("a question mark is no loss") << QStringLiteral("뭐?") << 949 << QString();
        QTest::newRow("emoji outside the basic plane") << QString::fromUtf8("좋아😀") << 949 << QString::fromUtf8("😀");
    }
    void missingCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(QString, missing);
        const auto cp = Cipher::CodePage(page);
        // Each missing character is listed once, in order of first appearance. A literal "?" in
        // the text is never reported as missing.
        QCOMPARE(Cipher::missingCharacters(text, cp), missing);
        // Exactly those come back as "?".
        const QString back = Cipher::fromCodePage(Cipher::toCodePage(text, cp), cp);
        QString expected = text;
        // This iterates over UCS-4 code points so that a character outside the basic plane is
        // replaced whole, and replace() swaps every occurrence of it.
        for (const uint c : missing.toUcs4())
            expected.replace(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1), QStringLiteral("?"));
        QCOMPARE(back, expected);
    }

    void deterministic()
    {
        const QByteArray key = "key string";
        // The same text and key always give the same hex, so no per-call randomness enters the
        // output, while a different key string changes it.
        QCOMPARE(Cipher::encipherHex("same", key), Cipher::encipherHex("same", key));
        QVERIFY(Cipher::encipherHex("same", key) != Cipher::encipherHex("same", "other key"));
    }

    void secretsComeFromSettings()
    {
        test::TestHome home;
        // The lengths of the database and table passwords are fixed by the settings that TestHome
        // provides.
        QCOMPARE(Secrets::databasePassword(test::settings()).size(), 31);
        QCOMPARE(Secrets::cuTablePassword(test::settings()).size(), 18);
        QVERIFY(!Secrets::wordFieldKey(test::settings()).isEmpty());
        QVERIFY(Secrets::wordFieldKey(test::settings()) != Secrets::sentenceFieldKey(test::settings()));
        // A deployment can replace a pair in the settings file.
        const QByteArray keyString = "another key";
        // The final comparison shows that databasePassword deciphers DatabaseCipher with the key
        // string stored under DatabaseKey, so both entries must be written as a pair.
        test::settings().writeString("DataKeys", "DatabaseCipher",
                                      Cipher::encipherHex("new password", keyString));
        test::settings().writeString("DataKeys", "DatabaseKey", QString::fromLatin1(keyString));
        QCOMPARE(Secrets::databasePassword(test::settings()), QByteArray("new password"));
    }
};

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_Cipher.moc"
