#pragma once
// What the tests of the player dialogs share: a temporary program folder with
// its own database, a stand-in for the main window's controls the dialogs
// write, recorded sounds, and keys typed as a person types them.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/testing.h"
#include "core/modGlobal.h"
#include "platform/controls.h"
#include "platform/dao.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/vberror.h"
#include "players/main_window_link.h"
#include "support/main_window_double.h"
#include "support/modal.h"
#include "support/msgbox_script.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"
#include "core/UserRow.h"

namespace playertest {

class PlayersTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        gDBPath = platform::AppPath();
        gSoundOn = true;
        recorder_.onSound = [this](int id) {
            if (id > 0)
                sounds.push_back(id);
        };
        table = std::make_unique<QWidget>();
        cmdUser = new CommandButton(table.get());
        for (auto& seat : seats)
            seat = new Label(table.get());
        mnuWinnings = new QAction(QStringLiteral("&Your Statistics..."), table.get());
        mainWindow = std::make_unique<testsupport::MainWindowDouble>();
        mainWindow->controls = {cmdUser, seats, mnuWinnings};
    }
    void TearDown() override
    {
        mainWindow.reset();
        ProgramFolderTest::TearDown();
    }

    // ---- the database ----
    std::unique_ptr<dao::Database> open() const
    {
        return dao::OpenDatabase(path(QStringLiteral("Plimzo.mdb")), false, false,
                                 QStringLiteral(";pwd=") + platform::databasePassword());
    }
    void run(const QString& sql, const dao::Params& params = {}) const
    {
        auto d = open();
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->Execute(sql, params)) << Err.Description.toStdString();
    }
    void addUser(const UserRec& u) const
    {
        run(QStringLiteral("INSERT INTO user (userid, name, player1, player2, player3, skilllevel, numgames, "
                           "winnings) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {u.UserID, u.Name, u.Player1, u.Player2, u.Player3, u.SkillLevel, u.NumGames, u.Winnings});
    }
    // Every row of table user, by id.
    std::vector<UserRec> users() const
    {
        std::vector<UserRec> rows;
        auto d = open();
        if (!d)
            return rows;
        auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM user ORDER BY userid"), dao::dbOpenSnapshot);
        for (; rs && !rs->AtEOF(); rs->MoveNext()) {
            rows.push_back(ReadUserRow(*rs));
        }
        return rows;
    }
    int32_t nextUserId() const
    {
        auto d = open();
        auto rs = d ? d->OpenRecordset(QStringLiteral("SELECT nextuserid FROM system"), dao::dbOpenSnapshot) : nullptr;
        return rs && !rs->AtEOF() ? rs->Fields(QStringLiteral("nextuserid")).AsLong() : -1;
    }

    // ---- the main window's controls ----
    std::unique_ptr<QWidget> table;
    CommandButton* cmdUser = nullptr;
    std::array<Label*, 4> seats{};
    QAction* mnuWinnings = nullptr;
    // Lends the controls above to the dialogs.
    std::unique_ptr<testsupport::MainWindowDouble> mainWindow;
    QStringList seatNames() const
    {
        QStringList names;
        for (Label* l : seats)
            names << l->Caption();
        return names;
    }

    // WAVE ids of the sounds played, in order.
    testsupport::SoundRecorder recorder_;
    std::vector<int32_t> sounds;
    static constexpr int32_t kButtonClick = 116;
    static constexpr int32_t kExitProg = 117;
};

inline UserRec User(int32_t id, const QString& name, const QString& p1 = QStringLiteral("Ann"),
                    const QString& p2 = QStringLiteral("Ben"), const QString& p3 = QStringLiteral("Cy"),
                    int16_t games = 0, int32_t winnings = 0, const QString& skill = QStringLiteral("Easy"))
{
    UserRec u;
    u.UserID = id;
    u.Name = name;
    u.Player1 = p1;
    u.Player2 = p2;
    u.Player3 = p3;
    u.SkillLevel = skill;
    u.NumGames = games;
    u.Winnings = winnings;
    return u;
}

// ---- keys ----
inline QWidget* Focused() { return QApplication::focusWidget(); }

// Waits until the window is the active one, as it is for a person using it.
inline bool Active(QWidget& w)
{
    return testsupport::waitFor([&] { return w.isActiveWindow(); });
}

inline void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(w, key, mods);
}

// Types text into a widget one character at a time (a character beyond the
// basic plane, such as an emoji, is one key).
inline void Type(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString key(text[i]);
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            key += text[++i];
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
        QApplication::sendEvent(w, &release);
    }
}

// Pastes text into a widget as a person does: through the clipboard and Ctrl+V.
inline void Paste(QWidget* w, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace playertest
