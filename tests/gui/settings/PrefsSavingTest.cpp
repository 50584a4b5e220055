// Saving the preferences, from the options dialog's Save and at closing: the file is the
// old one or the new one, whole; a save that fails is told with its reason; a link is
// written through and a device behind it stays a device.
#include "DiskFaults.h"
#include "PrefsFixture.h"

#include <QCheckBox>

#include <cstring>
#include <sys/sysmacros.h>

namespace {

class PrefsSaving : public Prefs {
  protected:
    // Saves as the user does: the options dialog's Save, then closing the program.
    void SaveBothWays() {
        fmNivorOptions->buSaveClick();
        fmMain->WritePrefs();
    }
    static QString Failed(const QString &reason) {
        return "Cannot save the preferences to " + PrefsPath() + ": " + reason;
    }
    static std::string Home() { return qEnvironmentVariable("HOME").toStdString(); }
    static std::string Local() { return Home() + "/.local"; }
};

TEST_F(PrefsSaving, AFailingDiskLeavesThePreferencesWholeAndTheUserIsTold) {
    const QByteArray old = "[Other]\nStopBell=1\n[Recent]\nnum=0\n";
    for (const DiskFault &fault : DISK_FAULTS) {
        if (fault.call == DiskFault::Reserve) // only a file written in place reserves
            continue;
        SCOPED_TRACE(fault.name);
        WritePrefsFile(old);
        errors.clear();
        const QString reason = QString::fromStdString(InjectedFault::Reason(fault));
        {
            const InjectedFault injected(fault);
            fmNivorOptions->buSaveClick();
        }
        {
            const InjectedFault injected(fault);
            fmMain->WritePrefs();
        }
        EXPECT_EQ(errors, QStringList({Failed(reason), Failed(reason)}));
        EXPECT_EQ(PrefsFile(), old);
        EXPECT_EQ(QDir(QString::fromStdString(Local())).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"NivorLX_Prefs.ini"});
    }
}

TEST_F(PrefsSaving, WithoutTheRightToWriteThemSavingSaysWhy) {
    struct Case {
        const char *name;
        bool localThere;    // ~/.local exists
        bool localWritable; // and the user may write it
        bool homeWritable;  // the user may write the home folder
        const char *prefs;  // the preferences file, or none
        bool prefsWritable;
    };
    const Case cases[] = {
        {"~/.local not writable, no preferences yet", true, false, true, nullptr, false},
        {"no ~/.local and the home folder not writable", false, false, false, nullptr, false},
        {"a preferences file the user may not write", true, true, true, "[Other]\nSound=0\n",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(QString::fromStdString(Local())).removeRecursively();
        if (c.localThere) {
            ASSERT_EQ(::mkdir(Local().c_str(), 0755), 0);
        }
        if (c.prefs) {
            ASSERT_NO_FATAL_FAILURE(WritePrefsFile(c.prefs));
        }
        for (const std::string &path : {Home(), Local(), PrefsPath().toStdString()})
            if (::access(path.c_str(), F_OK) == 0)
                GiveToTestUser(path);
        ::chmod(Home().c_str(), c.homeWritable ? 0755 : 0555);
        ::chmod(Local().c_str(), c.localWritable ? 0755 : 0555);
        ::chmod(PrefsPath().toLocal8Bit().constData(), c.prefsWritable ? 0644 : 0444);
        errors.clear();
        {
            const AsTestUser user;
            SaveBothWays();
        }
        ::chmod(Home().c_str(), 0700);
        ::chmod(Local().c_str(), 0755);
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
        EXPECT_EQ(errors, QStringList({Failed(denied), Failed(denied)}));
        EXPECT_EQ(PrefsFile(), c.prefs ? QByteArray(c.prefs) : QByteArray("<unreadable>"));
    }
    for (const std::string &path : {Home(), Local()})
        EXPECT_EQ(::chown(path.c_str(), ::geteuid(), ::getegid()), 0);
}

// A link to /dev/null is a common way to keep no preferences; as root, replacing it would
// turn the system's null device into a file. The device here is the test's own, a null
// device that root may make (the writer's own tests try FIFOs and full devices too).
TEST_F(PrefsSaving, APreferencesFileLinkedToANullDeviceIsWrittenThroughAndStaysOne) {
    const QTemporaryDir devices;
    const std::string null = devices.filePath("null").toStdString();
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a null device here: " << std::strerror(errno);
    QDir().mkpath(QString::fromStdString(Local()));
    ASSERT_TRUE(QFile::link(QString::fromStdString(null), PrefsPath()));
    fmNivorOptions->cbHints->setChecked(true);
    SaveBothWays();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    struct stat status;
    ASSERT_EQ(::lstat(null.c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "still a device";
    EXPECT_TRUE(QFileInfo(PrefsPath()).isSymLink());
    EXPECT_EQ(QDir(QString::fromStdString(Local()))
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"NivorLX_Prefs.ini"});
}

// A real disk that fills up: a 1 MB tmpfs as ~/.local.
TEST_F(PrefsSaving, OnAFullDiskThePreferencesSurviveByteForByteAndTheUserIsTold) {
    const SmallDisk disk(Local());
    if (!disk.Why().empty())
        GTEST_SKIP() << disk.Why();
    const QByteArray old = "[Other]\nStopBell=1\n";
    WritePrefsFile(old);
    disk.Fill();
    fmNivorOptions->cbHints->setChecked(true);
    SaveBothWays();
    const QString full = Failed(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(errors, QStringList({full, full}));
    EXPECT_EQ(PrefsFile(), old);
    disk.Free();
    errors.clear();
    SaveBothWays();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(PrefsFile().contains("Hints=1"));
}

} // namespace
