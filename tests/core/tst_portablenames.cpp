// Names from outside text become files and folders. One that a file system cuts short, reads as
// a device, or shows as another name would write somewhere the launcher never meant.
#include "core/PortableNames.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The tables set refused names beside close neighbours that must pass, so a range that is one
// character too wide or too narrow fails a row that names the place.
class PortableNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void portable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("portable");
        QTest::newRow("release") << u"1.21.11"_s << true;
        QTest::newRow("fabric version") << u"1.20.1-fabric-0.4.8+build.155"_s << true;
        QTest::newRow("space and dots inside") << u"1.14 Pre-Release 5"_s << true;
        // Only the whole names "." and ".." stand for folders; two leading dots in a longer name
        // are ordinary.
        QTest::newRow("dots in a longer name") << u"..x"_s << true;
        QTest::newRow("letters of other scripts") << u"日本語.jar"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << u"."_s << false;
        QTest::newRow("dot-dot") << u".."_s << false;
        // The function judges a single file or folder name, not a path, so either kind of
        // separator is refused whatever system the test runs on.
        QTest::newRow("parent step") << u"x/../y"_s << false;
        QTest::newRow("parent step with backslashes") << u"x\\..\\y"_s << false;
        QTest::newRow("absolute") << u"/etc"_s << false;
        QTest::newRow("UNC") << u"\\\\server\\share"_s << false;
        // A colon has two meanings on Windows: "C:evil" is a path on drive C, and "1.0:stream" is
        // a second data stream of the file "1.0".
        QTest::newRow("drive letter") << u"C:evil"_s << false;
        QTest::newRow("stream") << u"1.0:stream"_s << false;
        QTest::newRow("wildcard") << u"a*.jar"_s << false;
        QTest::newRow("quote") << u"a\".jar"_s << false;
        QTest::newRow("pipe") << u"a|b"_s << false;
        // The literal keeps its full length of five characters, but a system call that stops at
        // the NUL would see only "1.0".
        QTest::newRow("NUL inside") << u"1.0\u0000x"_s << false;
        QTest::newRow("newline") << u"1.0\n"_s << false;
        QTest::newRow("unit separator") << u"a\u001fb"_s << false;
        QTest::newRow("blank after the controls") << u"a b"_s << true;
        QTest::newRow("tilde before DEL") << u"a~b"_s << true;
        // U+007F to U+009F is one refused run, DEL and then the C1 controls. The tilde, U+007E,
        // and the no-break space, U+00A0, are its accepted neighbours.
        QTest::newRow("DEL") << u"a\u007fb"_s << false;
        QTest::newRow("first C1 control") << u"a\u0080b"_s << false;
        QTest::newRow("next line") << u"a\u0085b"_s << false;
        QTest::newRow("last C1 control") << u"a\u009fb"_s << false;
        QTest::newRow("no-break space after C1") << u"a\u00a0b"_s << true;
        // Characters that show as nothing hide part of a name: "alm\u061cx.jar" reads "almx.jar".
        QTest::newRow("before the zero-width characters") << u"a\u200ab"_s << true;
        // The refused run is U+200B to U+200F; U+200A before it and U+2010 after it pass.
        QTest::newRow("zero-width space") << u"a\u200bb"_s << false;
        QTest::newRow("zero-width joiner") << u"a\u200db"_s << false;
        QTest::newRow("right-to-left mark") << u"a\u200fb"_s << false;
        QTest::newRow("after the marks") << u"a\u2010b"_s << true;
        QTest::newRow("before the separators") << u"a\u2027b"_s << true;
        // The next run goes from U+2028 to U+202E, between the accepted U+2027 and U+202F.
        QTest::newRow("line separator") << u"a\u2028b"_s << false;
        QTest::newRow("paragraph separator") << u"a\u2029b"_s << false;
        QTest::newRow("left-to-right embedding") << u"a\u202ab"_s << false;
        // The override makes the characters after it show in reverse order, so the ending a person
        // reads isn't the one the system acts on.
        QTest::newRow("right-to-left override") << u"gpj\u202e.exe"_s << false;
        QTest::newRow("last override") << u"a\u202eb"_s << false;
        QTest::newRow("narrow no-break space after") << u"a\u202fb"_s << true;
        QTest::newRow("before the word joiner") << u"a\u205fb"_s << true;
        QTest::newRow("word joiner") << u"a\u2060b"_s << false;
        QTest::newRow("invisible plus") << u"a\u2064b"_s << false;
        // U+2065 lies between two refused runs, U+2060 to U+2064 and U+2066 to U+2069, so they
        // can't be merged into one range.
        QTest::newRow("before the isolates") << u"a\u2065b"_s << true;
        QTest::newRow("left-to-right isolate") << u"a\u2066b"_s << false;
        QTest::newRow("pop directional isolate") << u"a\u2069b"_s << false;
        QTest::newRow("after the isolates") << u"a\u206ab"_s << true;
        QTest::newRow("Arabic letter mark") << u"alm\u061cx.jar"_s << false;
        // The letter mark U+061C sits among the Arabic letters, so it has to be refused alone and
        // not with its block.
        QTest::newRow("Arabic letters") << u"\u0645\u0648\u062f.jar"_s << true;
        QTest::newRow("zero-width no-break space") << u"\ufeffmod.jar"_s << false;
        // The last three names hold no forbidden character. They are refused for what Windows
        // makes of them, which the next table checks in detail.
        QTest::newRow("device name") << u"con"_s << false;
        QTest::newRow("trailing dot") << u"mod.jar."_s << false;
        QTest::newRow("trailing space") << u"mod.jar "_s << false;
    }
    void portable()
    {
        QFETCH(QString, name);
        QTEST(PortableNames::isPortable(name), "portable");
    }

    // Windows opens the device instead of the file, or can't create the folder at all.
    void reservedOnWindows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("console") << u"CON"_s << true;
        QTest::newRow("any case") << u"nUl"_s << true;
        QTest::newRow("with an extension") << u"aux.json"_s << true;
        // Windows looks at the part before the first dot, here "prn", so cutting off only the last
        // extension would miss it.
        QTest::newRow("with two extensions") << u"prn.tar.gz"_s << true;
        // Blanks at the end of that part don't count either: "con  .txt" is cut to "con  " and
        // then to "con".
        QTest::newRow("blanks before the extension") << u"con  .txt"_s << true;
        QTest::newRow("stream after the name") << u"con:x"_s << true;
        QTest::newRow("console input") << u"CONIN$"_s << true;
        QTest::newRow("console output any case") << u"conout$.log"_s << true;
        QTest::newRow("port 0") << u"COM0"_s << true;
        QTest::newRow("port 9") << u"lpt9.jar"_s << true;
        // Windows takes the superscripts one, two and three as port digits too, but not the
        // superscript four tried below.
        QTest::newRow("superscript one") << u"COM\u00b9"_s << true;
        QTest::newRow("superscript two") << u"lpt\u00b2.txt"_s << true;
        QTest::newRow("superscript three") << u"LPT\u00b3"_s << true;
        // No device, but Windows drops a dot or blank at the end, so the file would be made under
        // another name, "name".
        QTest::newRow("trailing dot") << u"name."_s << true;
        QTest::newRow("trailing blank") << u"name "_s << true;
        QTest::newRow("prefix of a longer name") << u"console.jar"_s << false;
        QTest::newRow("device in the middle") << u"my-con.jar"_s << false;
        QTest::newRow("device after a dot") << u"x.con"_s << false;
        // A port has exactly one digit, so "COM10" is an ordinary name although it begins with
        // "COM1".
        QTest::newRow("port 10") << u"COM10"_s << false;
        QTest::newRow("other superscript") << u"COM\u2074"_s << false;
        QTest::newRow("console without dollar") << u"CONIN"_s << false;
    }
    void reservedOnWindows()
    {
        QFETCH(QString, name);
        QTEST(PortableNames::isReservedOnWindows(name), "reserved");
    }

    void forbiddenCharactersRemoved()
    {
        // The nine characters are dropped, not replaced: the ten letters they separate close up
        // without a gap.
        QCOMPARE(PortableNames::withoutForbiddenCharacters(u"a\\b/c:d*e?f\"g<h>i|j"_s),
                 u"abcdefghij"_s);
    }
};

QTEST_GUILESS_MAIN(PortableNamesTest)
#include "tst_portablenames.moc"
