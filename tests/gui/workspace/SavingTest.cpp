// Saving a tape: the bytes the user did not touch come back as they were, a bare name
// gets ".txt", a writable file in a folder the user may not write can be saved, and a
// save that fails keeps the file, the window's name and the changes, and says why.
#include "DiskFaults.h"
#include "WorkspaceFixture.h"

#include <QDir>
#include <QMenu>

#include <cstring>
#include <optional>

TEST_F(Workspace, OpenEditSaveKeepsEveryUntouchedByteAndWritesLineEndsAsLineFeeds) {
    struct Case {
        const char *name;
        QByteArray before;
        const char *typed; // at the start of the tape
        QByteArray after;
    };
    const Case cases[] = {
        {"ASCII", "T64K\nGK\n", "Z", "ZT64K\nGK\n"},
        {"UTF-8", "caf\xC3\xA9\n[\xCE\xBB]\n", "Z", "Zcaf\xC3\xA9\n[\xCE\xBB]\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFT64K\n", "Z", "\xEF\xBB\xBFZT64K\n"},
        {"Latin-1, a no-break space among them", "caf\xE9\xA0\n", "Z", "Zcaf\xE9\xA0\n"},
        {"CRLF line ends, written back as the system's LF", "T64K\r\nGK\r\n", "Z", "ZT64K\nGK\n"},
        {"no line end after the last line: one is written", "T64K", "Z", "ZT64K\n"},
        // Shown as marks, kept as they were: separators, the editor's own frame marks,
        // characters that draw nothing, a control of a Latin-1 tape.
        {"characters shown as marks",
         "A\xE2\x80\xA9"
         "F \xEF\xB7\x90\xEF\xB7\x91\n\x0C\xE2\x80\xA8\xE2\x80\x8B\xEF\xBB\xBFZF\n",
         "Z",
         "ZA\xE2\x80\xA9"
         "F \xEF\xB7\x90\xEF\xB7\x91\n\x0C\xE2\x80\xA8\xE2\x80\x8B\xEF\xBB\xBFZF\n"},
        {"a control of a Latin-1 tape", "caf\xE9\x85\x7F\n", "Z", "Zcaf\xE9\x85\x7F\n"},
        // Latin-1 has no lambda: the tape becomes UTF-8 rather than lose what was typed.
        {"Latin-1 with a character Latin-1 has not", "caf\xE9\n", "\xCE\xBB",
         "\xCE\xBB"
         "caf\xC3\xA9\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("tape.txt"), c.before);
        TfmEdit *window = Open(path);
        window->EditMemo->moveCursor(QTextCursor::Start);
        Type(window, QString::fromUtf8(c.typed));
        fmMain->miFileSaveClick();
        EXPECT_EQ(ReadFile(path), c.after);
        EXPECT_FALSE(window->EditMemo->Modified());

        // Saved again untouched, the tape keeps the encoding it was saved in.
        window->EditMemo->SetModified(true);
        fmMain->miFileSaveClick();
        EXPECT_EQ(ReadFile(path), c.after);
        window->close();
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Workspace, SaveAsAddsTxtToANameWithoutAnExtension) {
    struct Case {
        const char *typed;
        const char *written;
        const char *caption;
    };
    const Case cases[] = {
        {"mytape", "mytape.txt", "mytape"},
        {"orbit.dat", "orbit.dat", "orbit"},
        {"squares.TXT", "squares.TXT", "squares"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TfmEdit *window = fmMain->miFileNewClick();
        Type(window, QStringLiteral("PQ"));
        savePaths << folder.filePath(c.typed);
        fmMain->miFileSaveAsClick();
        const QString written = folder.filePath(c.written);
        EXPECT_EQ(ReadFile(written), "PQ\n");
        EXPECT_EQ(window->Hint(), written);
        EXPECT_EQ(window->Caption(), c.caption);
    }
    // The tape saved under a bare name is a tape like any other: listed, and a front tape.
    fmMain->miWindowClick();
    QStringList entries;
    for (QAction *item : fmMain->miWindow->actions())
        entries << item->text();
    EXPECT_TRUE(entries.contains("mytape")) << entries.join(", ").toStdString();
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(Workspace, SaveAsAsksBeforeReplacingTheFileItsAddedExtensionNames) {
    const QString existing = WriteFile("mytape.txt", "OLD\n");
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer);
        questions.clear();
        TfmEdit *window = fmMain->miFileNewClick();
        Type(window, QStringLiteral("NEW"));
        savePaths << folder.filePath("mytape");
        answers << answer;
        fmMain->miFileSaveAsClick();
        EXPECT_EQ(questions, QStringList{"mytape.txt already exists.\nDo you want to replace it?"});
        const bool replaced = answer == QMessageBox::Yes;
        EXPECT_EQ(ReadFile(existing), replaced ? "NEW\n" : "OLD\n");
        EXPECT_EQ(window->EditMemo->Modified(), !replaced);
        EXPECT_EQ(window->Hint(), replaced ? existing : "@" + window->Caption() + ".txt");
    }
}

TEST_F(Workspace, AWritableFileInAFolderTheUserMayNotWriteIsSavedInPlace) {
    // A folder the user may enter but not write, holding a file the user may write.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                             QFileDevice::ExeOther);
    const QString shelf = folder.filePath("shelf");
    ASSERT_TRUE(QDir().mkdir(shelf));
    const QString path = WriteFile("shelf/tape.txt", "PQ\n");
    QFile::setPermissions(shelf, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                     QFileDevice::ReadOther | QFileDevice::ExeOther);
    const AsOwnerOf owner(path.toStdString());

    TfmEdit *window = Open(path);
    ASSERT_NE(window, nullptr) << errors.join("\n").toStdString();
    Type(window, QStringLiteral("W"));
    fmMain->miFileSaveClick();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(ReadFile(path), "WPQ\n");
    EXPECT_FALSE(window->EditMemo->Modified());
    EXPECT_EQ(QDir(shelf).entryList(QDir::Files), QStringList{"tape.txt"}) << "nothing left aside";

    QFile::setPermissions(shelf,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Workspace, ASaveThatFailsKeepsTheFileTheNameAndTheChangesAndSaysWhy) {
    for (const DiskFault &fault : DISK_FAULTS) {
        if (fault.call == DiskFault::Reserve) // only a file written in place reserves
            continue;
        SCOPED_TRACE(fault.name);
        const QString reason = QString::fromStdString(InjectedFault::Reason(fault));
        const QString path = WriteFile(QStringLiteral("tape.txt"), "T64K\n");
        const QString other = folder.filePath(QStringLiteral("other.txt"));
        TfmEdit *window = Open(path);
        Type(window, QStringLiteral("Z"));
        errors.clear();
        {
            const InjectedFault injected(fault);
            fmMain->miFileSaveClick();
        }
        {
            const InjectedFault injected(fault);
            savePaths << other;
            fmMain->miFileSaveAsClick();
        }
        EXPECT_EQ(errors, QStringList({"Cannot write file " + path + ": " + reason,
                                       "Cannot write file " + other + ": " + reason}));
        EXPECT_EQ(ReadFile(path), "T64K\n");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"tape.txt"});
        EXPECT_EQ(window->Hint(), path);
        EXPECT_EQ(window->Caption(), "tape");
        EXPECT_EQ(Text(window), "ZT64K");
        EXPECT_TRUE(window->EditMemo->Modified());
        answers << QMessageBox::No;
        window->close();
    }
}

// A real disk that fills up, as the user meets it: a 1 MB tmpfs, filled, with a tape on
// it that fills its last page of the disk (so that even written in place one character
// more needs room); one character typed, then Save, Save As and Save in place.
TEST_F(Workspace, OnAFullDiskTheTapeSurvivesEverySaveByteForByteAndTheUserIsTold) {
    ::chmod(folder.path().toLocal8Bit().constData(), 0755); // the test user passes through
    const SmallDisk disk(folder.filePath("disk").toStdString());
    if (!disk.Why().empty())
        GTEST_SKIP() << disk.Why();
    const auto onDisk = [&disk](const char *name) {
        return QString::fromStdString(disk.File(name));
    };
    QByteArray old;
    for (int line = 0; old.size() < 16384; ++line)
        old += QByteArray::number(line).rightJustified(9, '0') + "T64K\n";
    old.truncate(16384 - 1);
    old += '\n';
    QDir().mkdir(onDisk("shut"));
    for (const char *name : {"tape.txt", "shut/tape.txt"}) {
        QFile file(onDisk(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(old), old.size());
    }
    QFile::setPermissions(onDisk("shut"), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    disk.Fill();
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

    struct Case {
        const char *name;
        QString tape;   // the file opened
        QString saveAs; // empty: Save
        bool shut;      // a folder the user may not write: saved in place
    };
    const Case cases[] = {
        {"Save", onDisk("tape.txt"), {}, false},
        {"Save As a new file", onDisk("tape.txt"), onDisk("new.txt"), false},
        {"Save in place", onDisk("shut/tape.txt"), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        TfmEdit *window = Open(c.tape);
        ASSERT_NE(window, nullptr);
        window->EditMemo->moveCursor(QTextCursor::Start);
        Type(window, QStringLiteral("Z"));
        {
            std::optional<AsOwnerOf> owner;
            if (c.shut)
                owner.emplace(c.tape.toStdString());
            if (c.saveAs.isEmpty()) {
                fmMain->miFileSaveClick();
            } else {
                savePaths << c.saveAs;
                fmMain->miFileSaveAsClick();
            }
        }
        const QString written = c.saveAs.isEmpty() ? c.tape : c.saveAs;
        EXPECT_EQ(errors, QStringList{"Cannot write file " + written + ": " + noSpace});
        EXPECT_EQ(ReadFile(c.tape), old);
        EXPECT_FALSE(QFileInfo::exists(onDisk("new.txt")));
        EXPECT_EQ(window->Hint(), c.tape);
        EXPECT_TRUE(window->EditMemo->Modified());
        // Closing asks about the changes, which are still there.
        questions.clear();
        window->close();
        EXPECT_EQ(questions, QStringList{"Save changes to tape?"});
        EXPECT_EQ(Text(window), "Z" + QString::fromLatin1(old.chopped(1)));
        answers << QMessageBox::No;
        window->close();
    }
    EXPECT_EQ(QDir(onDisk("")).entryList(QDir::Files | QDir::Hidden),
              QStringList({".filler", "tape.txt"}));
}
