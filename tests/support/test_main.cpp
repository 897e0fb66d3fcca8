// The main of every test program: a real QApplication on the offscreen
// platform, message boxes and modal forms that fail the test unless scripted,
// and a check that no test leaves a window open.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/forms.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"

namespace {

bool gLeftOpen = false;

class OpenWindowCheck : public ::testing::EmptyTestEventListener {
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    // The program's End only records that the run would stop.
    platform::setEndHandler([] {});

    const int result = RUN_ALL_TESTS();
    return gLeftOpen ? 1 : result;
}
