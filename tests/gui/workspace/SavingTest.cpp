// Saving a tape: the bytes the user did not touch come back as they were, a bare name
// gets ".txt", and a writable file in a folder the user may not write can be saved.
#include "WorkspaceFixture.h"

#include <QDir>
#include <QMenu>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// File permissions as seen by another user than the one running the tests: root may
// write everywhere, so a root run gives the file to "nobody" and takes that user's part
// for the file system while this lives.
class AsOwnerOf {
  public:
    static constexpr uid_t NOBODY = 65534;
    explicit AsOwnerOf(const QString &path) : root(geteuid() == 0) {
        if (root) {
            EXPECT_EQ(chown(path.toLocal8Bit().constData(), NOBODY, NOBODY), 0);
            setfsgid(NOBODY); // or root's group lets the folder's group bits decide
            setfsuid(NOBODY);
        }
    }
    ~AsOwnerOf() {
        if (root) {
            setfsuid(0);
            setfsgid(0);
        }
    }

  private:
    bool root;
};

} // namespace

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
    const AsOwnerOf owner(path);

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
