#pragma once
// The main window under test: loaded in its own program folder, its sounds
// heard by a recorder, the clock fixed, no slide pauses and a short pause after
// each opponent's card, and the seats named. Each suite derives and adds only
// what is its own.
#include <QImage>
#include <QPointer>
#include <array>
#include <vector>

#include "platform/testing.h"
#include "platform/sound.h"
#include "rules/cards.h"
#include "support/program_folder.h"
#include "support/sound_recorder.h"
#include "table/FMorlek.h"

namespace testsupport {

// The sound resources the table plays, by their resource numbers.
enum SoundId {
    kWrongCardSound = 101,  // "WRONGCRD" and "MUSTPLAY"
    kPlayCardSound = 102,   // "PLAYCARD"
    kPayPotSound = 103,     // "PAYPOT"
    kOthersSound = 104,     // "OTH_PLAYERS"
    kOverPotSound = 105,    // the animal over the pot
    kUserWonSound = 106,
    kOthersWonSound = 107,
    kOverPlayer1Sound = 110,
    kOverPlayer2Sound = 112,
    kOverPlayer3Sound = 113,
};

// The clock reading every test starts from.
constexpr uint32_t kFixedClock = 4242;

class MainWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // False for a suite that loads the window itself, under conditions of its own.
    virtual bool loadsInSetUp() const { return true; }
    // Called with each sound the program plays, after it has been recorded.
    virtual void onSound(int id) { (void)id; }

    // A seat's hand, with its cards-left label to match.
    void give(int seat, CardList cards);
    // The cards on the table; the hand has started when the seven of hearts is among them.
    void lay(CardList cards);
    // A press and release at a client point given in twips.
    void clickTwips(int32_t x, int32_t y);
    // A click in the middle of the strip that shows of card index i of the fan.
    void clickCard(int i);
    // A clock reading under which the next deal gives the seven of hearts to seat.
    uint32_t clockDealingSevenTo(int seat);
    // The table as a full redraw must leave it: the wiped table, each card on
    // the table at its slot (from the king down, so each lower card lies on the
    // one above it) and the user's fan where it was last laid out.
    QImage tableWith(CardList table, const CardList& fan) const;

    QPointer<FMorlek> f;
    QImage blank;             // the wiped table
    SoundRecorder recorder_;
    std::vector<int>& sounds = recorder_.ids;  // every sound played, by resource number
};

// Whether two images are the same picture; on a mismatch, where they first differ.
::testing::AssertionResult SameImage(const QImage& a, const QImage& b);

}  // namespace testsupport
