/*
 * Shared test-support code: a queue of actions for modal forms, waits on the event loop, the
 * scripted message-box seam, the copying of the program folder, and the ProgramFolderTest fixture.
 * The pending modal actions and the active script are file-level state that lasts across tests;
 * the test main's listener checks and clears the queue when each test ends.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <deque>
#include <memory>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "platform/clock.h"
#include "platform/settings.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/options_file.h"
#include "support/program_folder.h"

namespace testsupport {

// ---- modal windows ----------------------------------------------------------

namespace {
// Kept in first-in, first-out order: each form shown modally takes the oldest queued action.
std::deque<std::function<void(Form&)>> gModalActions;

void runModalAction(Form& form)
{
    // With nothing queued, the failure is recorded and the form is unloaded rather than left on
    // screen.
    if (gModalActions.empty()) {
        ADD_FAILURE() << "a modal form the test did not expect: " << form.Name().toStdString()
                      << " (\"" << form.Caption().toStdString() << "\")";
        form.Unload();
        return;
    }
    // The action is taken off the queue before it runs, so a form it opens itself takes the next
    // action, not this one.
    auto action = std::move(gModalActions.front());
    gModalActions.pop_front();
    action(form);
}
}  // namespace

void onNextModal(std::function<void(Form&)> action)
{
    platform::setModalHook(runModalAction);
    gModalActions.push_back(std::move(action));
}

int pendingModalActions() { return int(gModalActions.size()); }
void clearModalActions() { gModalActions.clear(); }

bool waitFor(const std::function<bool()>& pred, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a zero limit.
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The sleep comes only while the condition still fails, so the loop does not spin between
        // passes.
        if (!pred())
            QThread::msleep(1);
    }
    return true;
}

bool handlePostedEvents()
{
    // Shared ownership keeps the flag alive even if the wait gives up and returns before the
    // queued call runs.
    const auto reached = std::make_shared<bool>(false);
    // Queued to the application object, it runs after every event already posted.
    QMetaObject::invokeMethod(qApp, [reached] { *reached = true; }, Qt::QueuedConnection);
    return waitFor([reached] { return *reached; });
}

// ---- message boxes ----------------------------------------------------------

namespace {
MsgBoxScript* gActiveScript = nullptr;
}

void installUnexpectedMsgBoxSeam()
{
    platform::setMsgBoxSeam([](const platform::MsgBoxCall& call) -> int16_t {
        ADD_FAILURE() << "a message box the test did not script: title \"" << call.title.toStdString()
                      << "\", text \"" << call.prompt.toStdString() << "\"";
        // The box is answered with vbOK so the code under test can go on.
        return vbOK;
    });
}

MsgBoxScript::MsgBoxScript()
{
    // Only the newest script is active; its destructor restores the failing seam only while it is
    // still the active one.
    gActiveScript = this;
    platform::setMsgBoxSeam([this](const platform::MsgBoxCall& call) -> int16_t {
        // Every box is recorded, including one beyond the script.
        seen_.push_back(call);
        if (next_ >= expected_.size()) {
            ADD_FAILURE() << "a message box beyond the script: title \"" << call.title.toStdString()
                          << "\", text \"" << call.prompt.toStdString() << "\"";
            return vbOK;
        }
        // Each box uses up one expectation whether or not its title matches.
        const Expected& e = expected_[next_++];
        EXPECT_EQ(call.title.toStdString(), e.title.toStdString())
            << "message box text: \"" << call.prompt.toStdString() << "\"";
        // An empty promptContains accepts any text.
        if (!e.contains.isEmpty()) {
            EXPECT_TRUE(call.prompt.contains(e.contains))
                << "\"" << call.prompt.toStdString() << "\" lacks \"" << e.contains.toStdString() << "\"";
        }
        return e.answer;
    });
}

MsgBoxScript::~MsgBoxScript()
{
    for (size_t i = next_; i < expected_.size(); ++i)
        ADD_FAILURE() << "an expected message box never came: \"" << expected_[i].title.toStdString() << "\"";
    if (gActiveScript == this) {
        gActiveScript = nullptr;
        installUnexpectedMsgBoxSeam();
    }
}

// Returns the script so calls can be chained; the order of the calls is the order the boxes must
// come in.
MsgBoxScript& MsgBoxScript::expect(const QString& title, int16_t answer, const QString& promptContains)
{
    expected_.push_back({title, answer, promptContains});
    return *this;
}

// ---- program folder ---------------------------------------------------------

bool copyProgramFolder(const QString& target)
{
    // What a run of the game may have left in the build's folder stays there
    // (its options, its played database, its drive C:): each test starts from
    // the files the build made, the database as the build made it included.
    const auto leftBehind = [](const QString& rel) {
        // Only the first path segment is checked, so the folder "morlek" is skipped with
        // everything in it.
        const QString top = rel.section(QLatin1Char('/'), 0, 0);
        return top == QLatin1String("morlek") || top.startsWith(QLatin1String("morlek.ini")) ||
               top == QLatin1String("platform.ini") || top.startsWith(QLatin1String("Plimzo.mdb")) ||
               top == QLatin1String("drive_c");
    };
    const QDir source(QStringLiteral(MORLEK_PROGRAM_DIR));
    QDirIterator it(source.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    bool ok = true;
    const auto copy = [&ok](const QString& from, const QString& to) {
        QDir().mkpath(QFileInfo(to).path());
        // A failed copy clears ok, but the remaining copies still go ahead; owner write permission
        // is added so a test can change a file copied from a read-only one.
        ok = QFile::copy(from, to) && ok;
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    };
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = source.relativeFilePath(from);
        if (leftBehind(rel))
            continue;
        const QString to = QDir(target).filePath(rel);
        if (QFileInfo(from).isDir())
            ok = QDir().mkpath(to) && ok;
        else
            copy(from, to);
    }
    // Plimzo.mdb* is skipped in the loop, so nothing sits at the target when QFile::copy, which
    // will not overwrite, places the seed database there.
    copy(QStringLiteral(MORLEK_SEED_DATABASE), QDir(target).filePath(QStringLiteral("Plimzo.mdb")));
    return ok;
}

void closeAllForms()
{
    for (Form* f : platform::loadedForms()) {
        f->hide();
        f->deleteLater();
    }
    // Deferred deletes are sent now, so the forms are gone before the next test rather than on
    // some later pass of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(copyProgramFolder(dir_.path()));
    // Saved so that TearDown can restore it whatever the code under test changed it to.
    savedCurrent_ = QDir::currentPath();
    platform::setProgramFolder(dir_.path());
    platform::resetProgramEnded();
    ResetGlobals();
    // The options file a first run leaves behind, so that a window's load finds
    // one and asks nothing (a test of its absence removes it).
    ASSERT_TRUE(writeOptionsFile(path(QStringLiteral("morlek.ini"))));
}

void ProgramFolderTest::TearDown()
{
    // Both clocks are cleared here, so a clock one test fixed never reaches the next.
    QDir::setCurrent(savedCurrent_);
    platform::setProgramFolder(QString());
    platform::setMillisecondClock(nullptr);
    platform::setWallClock(nullptr);
}

QString ProgramFolderTest::folder() const { return dir_.path(); }
QString ProgramFolderTest::path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

void ProgramFolderTest::writePlatformIni(const QByteArray& text) const
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("platform.ini")), text));
    // Reloaded right away, so the new file takes effect before the next call.
    platform::reloadSettings();
}

}  // namespace testsupport
