// The main of every test program: a real QApplication on the offscreen
// platform, message boxes and modal forms that fail the test unless scripted,
// and a check that no test leaves a window open.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <utility>
#include <gtest/gtest.h>

#include "core/MainWindowLink.h"
#include "platform/ahead.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/testing.h"
#include "rules/deck.h"
#include "table/FMorlek.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"

namespace {

bool gLeftOpen = false;

// Whatever main window a test has loaded answers the dialogs and the database
// switch, as the start procedure's installation makes it answer in the program.
class EachMainWindow final : public MainWindowLink {
public:
    MainWindowControls PlayerControls() override
    {
        FMorlek* w = FMorlek::Existing();
        return w ? w->PlayerControls() : MainWindowControls{};
    }
    QString MoneyCaption(int seat) override
    {
        FMorlek* w = FMorlek::Existing();
        return w ? w->MoneyCaption(seat) : QString();
    }
    void ChangeUser(bool bStartup) override
    {
        if (FMorlek* w = FMorlek::Existing())
            w->ChangeUser(bStartup);
    }
    void EndHighScoreCelebration() override
    {
        if (FMorlek* w = FMorlek::Existing())
            w->EndHighScoreCelebration();
    }
};

EachMainWindow gEachMainWindow;

class OpenWindowCheck : public ::testing::EmptyTestEventListener {
    // A test that ran the start procedure leaves no installation behind.
    void OnTestStart(const ::testing::TestInfo&) override { InstallMainWindow(&gEachMainWindow); }

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QStringList open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                open << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName());
        if (!open.isEmpty()) {
            std::fprintf(stderr, "[  FAILED  ] %s.%s left windows open: %s\n", info.test_suite_name(),
                         info.name(), open.join(QStringLiteral(", ")).toLocal8Bit().constData());
            gLeftOpen = true;
        }
        if (testsupport::pendingModalActions() > 0) {
            std::fprintf(stderr, "[  FAILED  ] %s.%s queued %d modal actions that never ran\n",
                         info.test_suite_name(), info.name(), testsupport::pendingModalActions());
            gLeftOpen = true;
            testsupport::clearModalActions();
        }
        testsupport::closeAllForms();
        platform::resetProgramEnded();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // One fixed environment for every test, whoever starts the program: no
    // screen, a fixed locale and style, no sound card.
    const std::pair<const char*, const char*> fixed[] = {
        {"QT_QPA_PLATFORM", "offscreen"}, {"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"},
        {"QT_STYLE_OVERRIDE", "Fusion"},  {"SDL_AUDIODRIVER", "none"}};
    for (const auto& [name, value] : fixed)
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morlek"));
    platform::InitializeLook();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new OpenWindowCheck);

    testsupport::installUnexpectedMsgBoxSeam();
    platform::setModalHook([](Form& form) {
        ADD_FAILURE() << "a modal form the test did not expect: " << form.Name().toStdString();
        form.Unload();
    });
    // The deck's clock, as the start procedure sets it.
    SetDeckClock(&timeGetTime);
    // The program's End only records that the run would stop.
    platform::setEndHandler([] {});

    const int result = RUN_ALL_TESTS();
    platform::FinishWorkAhead();
    return gLeftOpen ? 1 : result;
}
