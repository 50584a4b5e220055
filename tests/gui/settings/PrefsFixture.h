// A main window per test with the preferences file in the tests' home folder; every
// option goes back to its default afterwards.
#pragma once

#include "settings/FileLimits.h"
#include "settings/NivorIni.h"
#include "settings/NivorOptions.h"
#include "workspace/WorkspaceFixture.h"

#include <QDir>
#include <QMenu>
#include <QScreen>

class Prefs : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();      // with no preferences file
        FileLimits::TakeNotes(); // what an earlier test left unread is not this one's
        fmMain->WorkOutLocations();
        fmNivorOptions->ReadOptions(true); // every default, as at a first start
    }
    void TearDown() override {
        Workspace::TearDown();
        QFile::remove(PrefsPath());
        fmNivorOptions->ReadOptions(true); // every default
    }

    static QString PrefsPath() {
        return qEnvironmentVariable("HOME") + QStringLiteral("/.local/NivorLX_Prefs.ini");
    }
    static void WritePrefsFile(const QByteArray &text) {
        QDir().mkpath(qEnvironmentVariable("HOME") + QStringLiteral("/.local"));
        QFile file(PrefsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray PrefsFile() { return ReadFile(PrefsPath()); }

    static QStringList RecentPaths() {
        QStringList paths;
        for (QAction *item : fmMain->Recent->actions())
            paths << TfmMain::RecentCaption(item);
        return paths;
    }
    static QSize Screen() { return QGuiApplication::primaryScreen()->geometry().size(); }
};
