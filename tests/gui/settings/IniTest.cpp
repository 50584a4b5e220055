// The preferences file's reader and writer: the rules the program relies on.
#include "settings/NivorIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives each test a temporary folder of its own and works on the raw bytes of a file in it. Tests
// set the file up with Write, let a NivorIni read or change it, and compare the bytes through
// Read, so spacing, order and line ends count as well as values.
class Ini : public ::testing::Test {
  protected:
    // Opened without the Text flag, so "\r\n" reaches the file as given. The QFile closes on
    // return, which puts the bytes on disk before a NivorIni opens them. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    QString Write(const QByteArray &text) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QByteArray Read() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    // Must stay declared before path, whose initialiser uses it. The folder and its contents go
    // when the test ends.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("prefs.ini"));
};

// One file and what the same key gives when read as a number, a truth value and text. The defaults
// -7 and true differ from what most cases store, so a fallback can be told from a value read.
struct ReadCase {
    const char *name;
    QByteArray file;
    const char *section, *key;
    int integer;  // read with the default -7
    bool boolean; // read with the default true
    const char *text;
};

class IniRead : public Ini, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, GivesTheValueOrTheDefault) {
    const ReadCase &c = GetParam();
    Write(c.file);
    const NivorIni ini(path);
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, -7), c.integer);
    EXPECT_EQ(ini.ReadBool(c.section, c.key, true), c.boolean);
    EXPECT_EQ(ini.ReadString(c.section, c.key, QStringLiteral("def")), QString(c.text));
}

// Section and key match whatever their letter case, and text keeps later "=" signs and trailing
// blanks. A value that is no whole number gives the integer default, while the boolean judges it
// for itself: "1x" reads as -7 but true, "true" as -7 and false. The lambda makes each case's name
// part of the test's name, so names must be unique and hold no blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(ReadCase{"Number", "[A]\nK=42\n", "A", "K", 42, false, "42"},
                      ReadCase{"One", "[A]\nK=1\n", "A", "K", 1, true, "1"},
                      ReadCase{"Zero", "[A]\nK=0\n", "A", "K", 0, false, "0"},
                      ReadCase{"TrueReadsFalse", "[A]\nK=true\n", "A", "K", -7, false, "true"},
                      ReadCase{"OneXReadsTrue", "[A]\nK=1x\n", "A", "K", -7, true, "1x"},
                      ReadCase{"EmptyGivesDefaults", "[A]\nK=\n", "A", "K", -7, true, ""},
                      ReadCase{"AbsentKey", "[A]\nJ=3\n", "A", "K", -7, true, "def"},
                      ReadCase{"AbsentSection", "[B]\nK=3\n", "A", "K", -7, true, "def"},
                      ReadCase{"KeyInAnotherSection", "[A]\n[B]\nK=3\n", "A", "K", -7, true, "def"},
                      ReadCase{"LetterCase", "[recent]\nnum=3\n", "Recent", "Num", 3, false, "3"},
                      ReadCase{"Negative", "[A]\nK=-12\n", "A", "K", -12, false, "-12"},
                      ReadCase{"TextUnchanged", "[A]\nK=/a b/c=d.txt \n", "A", "K", -7, false,
                               "/a b/c=d.txt "},
                      ReadCase{"WindowsLineEnds", "[A]\r\nK=5\r\n", "A", "K", 5, false, "5"},
                      ReadCase{"CommentIsNoKey", "[A]\n;K=5\n", "A", "K", -7, true, "def"}),
    [](const auto &info) { return std::string(info.param.name); });

// The folder "new" does not exist either, so writing has to make it. UpdateFile is not called: the
// changes must be on disk once the block ends and ini is destroyed.
TEST_F(Ini, MissingFileReadsEmptyAndWritingCreatesIt) {
    path = folder.filePath(QStringLiteral("new/prefs.ini"));
    {
        NivorIni ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("K"), 3), 3);
        ini.WriteInteger(QStringLiteral("A"), QStringLiteral("K"), 4);
        ini.WriteBool(QStringLiteral("B"), QStringLiteral("On"), true);
        ini.WriteBool(QStringLiteral("B"), QStringLiteral("Off"), false);
    }
    EXPECT_EQ(Read(), "[A]\nK=4\n\n[B]\nOn=1\nOff=0\n");
}

// Num finds "num=1" and changes only the value, keeping the file's spelling of the key. File1 is
// new, so it goes after the last line of [Recent], before the blank line that parts the sections.
// A section not found is added at the end.
TEST_F(Ini, WritesInPlaceAtTheEndOfTheSectionAndKeepsWhatItDoesNotKnow) {
    Write("; made by hand\n[Recent]\nfile0=/x.txt\nnum=1\n\n[Other]\nStrange line\nA=1\n");
    {
        NivorIni ini(path);
        ini.WriteInteger(QStringLiteral("Recent"), QStringLiteral("Num"), 2);
        ini.WriteString(QStringLiteral("RECENT"), QStringLiteral("File1"), QStringLiteral("/y"));
        ini.WriteString(QStringLiteral("other"), QStringLiteral("B"), QStringLiteral("b"));
        ini.WriteString(QStringLiteral("New"), QStringLiteral("C"), QStringLiteral("c"));
    }
    EXPECT_EQ(Read(), "; made by hand\n[Recent]\nfile0=/x.txt\nnum=2\nFile1=/y\n\n[Other]\n"
                      "Strange line\nA=1\nB=b\n\n[New]\nC=c\n");
}

// The blanks round "=" are the tell-tale: the program's own lines have none, so a line written
// afresh would differ.
TEST_F(Ini, NothingWrittenLeavesTheFileAlone) {
    Write("[A]\nK = 5\n");
    {
        const NivorIni ini(path);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("a"), QStringLiteral("k"), 0), 5);
    }
    EXPECT_EQ(Read(), "[A]\nK = 5\n");
}

TEST_F(Ini, AFileThatCannotBeWrittenIsLeftWhole) {
    Write("[A]\nK=5\n");
    // The path runs through prefs.ini as if it were a folder. It is a plain file, so the system
    // refuses with ENOTDIR, whose text is expected as the reason.
    NivorIni ini(folder.filePath(QStringLiteral("prefs.ini/under/a/file.ini")));
    ini.WriteInteger(QStringLiteral("A"), QStringLiteral("K"), 6);
    QString error;
    EXPECT_FALSE(ini.UpdateFile(error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_EQ(Read(), "[A]\nK=5\n");
}

// Bytes that are not UTF-8 are given back as they were, however often the file is written;
// a line the program writes again is its own.
TEST_F(Ini, BytesThatAreNotUtf8AreKeptAsTheyWere) {
    // None of these is valid UTF-8: E9 and C3 start sequences that the next byte does not
    // continue, and FF never occurs in it.
    const QByteArray file = "[Other]\nFontName=Caf\xE9 \xFF\nA=\xC3\n[Recent]\nfile0=/t\xE9.txt\n";
    Write(file);
    // Each round reads what the one before wrote, so a byte altered in reading or writing would
    // show at the end. Only the line for A is replaced.
    for (int start = 0; start < 3; ++start) {
        NivorIni ini(path);
        ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("A"), 1);
        QString error;
        ASSERT_TRUE(ini.UpdateFile(error)) << error.toStdString();
    }
    EXPECT_EQ(Read(), "[Other]\nFontName=Caf\xE9 \xFF\nA=1\n[Recent]\nfile0=/t\xE9.txt\n");
}

// Whatever the program writes, its next start reads: a file that would grow beyond what it
// reads is not written, and the reason says so.
TEST_F(Ini, AFileTooLargeToReadBackIsNotWrittenAndSaysWhy) {
    // Eight bytes of heading, 1000 semicolons and a line end make 1009 bytes, so the limit below
    // is 1019. "K=12345678" with its line end adds 11 and gives 1020, one too many; a value one
    // character shorter gives exactly 1019.
    const QByteArray kept = "[Other]\n" + QByteArray(1000, ';') + "\n";
    Write(kept);
    NivorIni ini(path, kept.size() + 10);
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("K"), QStringLiteral("12345678"));
    QString error;
    EXPECT_FALSE(ini.UpdateFile(error)) << "one byte too many";
    EXPECT_TRUE(error.contains(QStringLiteral("would take %1 bytes").arg(kept.size() + 11)))
        << error.toStdString();
    EXPECT_EQ(Read(), kept);
    // The refused value is still held in ini. This write has to replace it, not add a second K
    // line, or the file would again be too large.
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("K"), QStringLiteral("1234567"));
    EXPECT_TRUE(ini.UpdateFile(error)) << "as large as is read";
    const NivorIni again(path, kept.size() + 10);
    EXPECT_EQ(again.ReadString(QStringLiteral("Other"), QStringLiteral("K"), QString()), "1234567");
}

} // namespace
