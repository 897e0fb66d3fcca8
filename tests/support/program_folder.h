#pragma once
// A fixture that gives each test its own temporary program folder, filled with
// a copy of what the build put beside the program, and fresh program-wide state.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

class ProgramFolderTest : public ::testing::Test {
public:
    // The native path of the temporary program folder, and of a file in it.
    QString folder() const;
    QString path(const QString& name) const;
    // Writes platform.ini beside the program, as a person would in an editor
    // (text is its whole content, UTF-8), and makes it current.
    void writePlatformIni(const QByteArray& text) const;

protected:
    void SetUp() override;
    void TearDown() override;

private:
    QTemporaryDir dir_;
    QString savedCurrent_;
};

// Copies into target what the build put in its program folder, without the
// executable, and the database as the build made it: never what a game
// played there has written (its options, players or drive C:).
bool copyProgramFolder(const QString& target);

// Unloads every loaded form without its events and lets deferred deletes run.
void closeAllForms();

}  // namespace testsupport
