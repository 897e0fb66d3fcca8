/*
 * Fixture for main-window tests, built on the program-folder fixture. SetUp fixes the millisecond
 * clock and routes each recorded sound to the suite's onSound hook; unless a suite loads the
 * window itself, it then loads the default FMorlek, sets sound, animals, pause and seat names,
 * wipes the table and keeps that picture in blank. The helpers write hands and table cards
 * straight into the window's fields, click in twips, search for a clock reading that steers the
 * deal, and paint the picture a full redraw should leave. TearDown unloads whatever window exists
 * and puts back the hook that fails on an unexpected modal form.
 */
#include "platform/testing.h"
#include "support/main_window.h"

#include <QTest>
#include <algorithm>
#include <functional>

#include "core/modGlobal.h"
#include "platform/cards.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "rules/deck.h"

namespace testsupport {

void MainWindowTest::SetUp()
{
    ProgramFolderTest::SetUp();
    // ShuffleDeck reads this clock (clockDealingSevenTo relies on that), so one fixed reading
    // gives every test the same shuffle.
    platform::setMillisecondClock([] { return kFixedClock; });
    recorder_.onSound = [this](int id) { onSound(id); };
    if (!loadsInSetUp())
        return;
    f = &FMorlek::Default();
    ASSERT_TRUE(f->Loaded());
    // After the load, which reads the options.
    gSoundOn = true;
    gAnimalsOn = false;
    gAnimDelay = -1;
    f->tmrCount->setInterval(1);
    gUser.Name = QStringLiteral("You");
    gUser.Player1 = QStringLiteral("Player 1");
    gUser.Player2 = QStringLiteral("Player 2");
    gUser.Player3 = QStringLiteral("Player 3");
    f->WipeTable();
    // Taken after WipeTable, so tableWith starts from the bare table.
    blank = f->surface().copy();
}

void MainWindowTest::TearDown()
{
    FMorlek::setMilestoneHook(nullptr);
    if (FMorlek* e = FMorlek::Existing())
        e->Unload();
    // onNextModal replaces the modal hook with its own queue runner; this puts back the one that
    // fails on any form no test queued an action for.
    platform::setModalHook([](Form& form) {
        ADD_FAILURE() << "a modal form the test did not expect: " << form.Name().toStdString();
        form.Unload();
    });
    platform::setScreenSizePixels(QSize());
    ProgramFolderTest::TearDown();
}

void MainWindowTest::give(int seat, CardList cards)
{
    // The label is set first because cards.size() cannot be read once the list has been moved into
    // the hand.
    f->lblCardsLeft[seat]->setCaption(QString::number(cards.size()));
    f->hand(seat) = std::move(cards);
}

void MainWindowTest::lay(CardList cards)
{
    f->mvCardsPlayed = cards;
    f->miCardsPlayedCount = int16_t(cards.size());
    // True only when kSevenOfHearts is among the cards; lay({}) leaves the hand not yet started.
    f->mbHandStarted = std::find(cards.begin(), cards.end(), kSevenOfHearts) != cards.end();
}

void MainWindowTest::clickTwips(int32_t x, int32_t y)
{
    // Fifteen twips to the pixel, with integer division truncating: twips (1535, 3000) become
    // pixel (102, 200).
    QTest::mouseClick(f->client(), Qt::LeftButton, Qt::NoModifier, QPoint(x / 15, y / 15));
}

void MainWindowTest::clickCard(int i)
{
    const int n = int(f->mvHand3.size());
    // Only the last card shows its full 1070-twip width; each earlier one shows a strip as wide as
    // the spacing. With a spacing of 300, card 2 of 5 is clicked at miHandLeft + 600 + 150.
    const int32_t width = i == n - 1 ? 1070 : f->miHandSpacing;
    clickTwips(f->miHandLeft + i * f->miHandSpacing + width / 2, f->miHandTop + 700);
}

uint32_t MainWindowTest::clockDealingSevenTo(int seat)
{
    // Each reading from 1 to 999 shuffles a copy, so the window's own deck stays as it was; the
    // seven at deck index k counts as dealt to seat k % 4 (index 10 gives seat 2). On success the
    // clock is left at the returned reading.
    for (uint32_t c = 1; c < 1000; ++c) {
        std::vector<int16_t> deck = f->mvDeck;
        platform::setMillisecondClock([c] { return c; });
        ShuffleDeck(deck);
        if ((std::find(deck.begin(), deck.end(), kSevenOfHearts) - deck.begin()) % 4 == seat)
            return c;
    }
    // When no reading works, the failure is recorded and 1 is returned so the test can still go
    // on.
    ADD_FAILURE() << "no clock deals the seven of hearts to seat " << seat;
    return 1;
}

QImage MainWindowTest::tableWith(CardList table, const CardList& fan) const
{
    QImage image = blank.copy();
    HDC dc = platform::CreateImageDC(&image);
    std::sort(table.begin(), table.end(), std::greater<>());
    for (int16_t card : table)
        cdtDraw(dc, TwipsToPixelsX(FMorlek::GetCardLeft(card)), TwipsToPixelsY(FMorlek::GetCardTop(card)), card, 0,
                0);
    // The step is converted to pixels once and then multiplied, so card i sits at x0 + i * step.
    const int32_t x0 = TwipsToPixelsX(f->miHandLeft);
    const int32_t step = TwipsToPixelsX(f->miHandSpacing);
    const int32_t y = TwipsToPixelsY(f->miHandTop);
    for (size_t i = 0; i < fan.size(); ++i)
        cdtDraw(dc, x0 + int32_t(i) * step, y, fan[i], 0, 0);
    platform::DeleteImageDC(dc);
    return image;
}

::testing::AssertionResult SameImage(const QImage& a, const QImage& b)
{
    // Rows are scanned top to bottom, so the difference reported is the first one in row order.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "first difference at pixel (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
