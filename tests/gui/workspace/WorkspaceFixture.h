// A fresh main window per test, with every dialog, message box, process and sound
// replaced by a recorder.
#pragma once

#include "console/NivorMain1.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "workspace/Edit.h"
#include "workspace/Main.h"
#include "workspace/TapeEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QStrings in failure messages.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

class Workspace : public ::testing::Test {
  protected:
    void SetUp() override {
        NivorSeams::ShowErrorBox = [this](QWidget *parent, const QString &text) {
            errors << text;
            DialogClosed(parent);
        };
        NivorSeams::ShowMessageBox = [this](QWidget *parent, QMessageBox::Icon, const QString &,
                                            const QString &text, QMessageBox::StandardButtons) {
            questions << text;
            DialogClosed(parent);
            return answers.isEmpty() ? QMessageBox::Cancel : answers.takeFirst();
        };
        NivorSeams::GetOpenFileName = [this](QWidget *parent, const QString &, const QString &,
                                             const QString &) {
            DialogClosed(parent);
            return openPaths.isEmpty() ? QString() : openPaths.takeFirst();
        };
        NivorSeams::GetSaveFileName = [this](QWidget *parent, const QString &, const QString &path,
                                             const QString &) {
            proposals << path;
            DialogClosed(parent);
            return savePaths.isEmpty() ? QString() : savePaths.takeFirst();
        };
        // Tests run as any user, root included: read-only files are named, not made.
        NivorSeams::FileWritable = [this](const QString &path) {
            return QFileInfo::exists(path) && !readOnly.contains(path);
        };
        NivorSeams::RunCommand = [this](const QString &program, const QStringList &arguments) {
            commands << (QStringList{program} + arguments);
            return platform;
        };
        NivorSeams::OpenDocument = [this](const QString &path) {
            documents << path;
            return true;
        };
        NivorSeams::ExecDialog = [](QDialog *) { return 0; };
        NivorSound::SOUND = true;
        NivorSound::TELEPRINTER_SOUND = false;
        NivorSound::StartProcess = [this](const std::vector<std::string> &argv) {
            sounds << QString::fromStdString(argv.back());
        };
        NivorSound::Pause = [](int) {};
        UntitledCount = 1;
        QFile::remove(qEnvironmentVariable("HOME") + "/.local/NivorLX_Prefs.ini"); // first start
        new TfmMain;
        SetFrontTape(nullptr); // the console outlives the main window
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override {
        delete fmMain;
        ASSERT_EQ(fmEditFront, nullptr);
    }

    // A file in the test's own folder.
    QString WriteFile(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The preferences file that the next start reads.
    static void WritePrefs(const QByteArray &text) {
        const QString home = qEnvironmentVariable("HOME");
        QDir(home).mkpath(QStringLiteral(".local"));
        QFile prefs(home + "/.local/NivorLX_Prefs.ini");
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write(text);
    }

    static QByteArray ReadFile(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Open through the File menu, the dialog answering path.
    TfmEdit *Open(const QString &path) {
        openPaths << path;
        fmMain->miFileOpenClick();
        return fmEditFront;
    }

    static QString Text(TfmEdit *window) { return window->EditMemo->toPlainText(); }

    static void Type(TfmEdit *window, const QString &text) {
        window->EditMemo->insertPlainText(text);
    }

    // A closing dialog hands the keys to its parent's window, as Qt and the window
    // manager do; a window never shown cannot take them.
    static void DialogClosed(QWidget *parent) {
        if (parent && parent->window()->isVisible()) {
            parent->window()->activateWindow();
            QApplication::processEvents();
        }
    }

    // A caption as the menu draws it: the "&" of a mnemonic is not shown.
    static QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

    int Beeps() const { return int(sounds.filter(QStringLiteral("Beep.wav")).size()); }

    QTemporaryDir folder;
    QStringList errors, questions, proposals, documents, sounds;
    QList<QStringList> commands;
    QList<QMessageBox::StandardButton> answers;
    QStringList openPaths, savePaths, readOnly;
    QString platform = QStringLiteral("Linux testhost 6.1.0 x86_64 GNU/Linux\n");
};
