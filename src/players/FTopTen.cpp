/*
 * Shows the stored top-ten list in ten rows of five label cells and lets the player clear it.
 * Form_Load centres the dialog, reads the list into maTopTen ordered by score then date, and fills
 * the rows unless the read set gDBError. It then colours the row named by gTopTenRow. A timer
 * plays a sound on its first tick only. Unloading stops the timer and ends the main window's
 * high-score celebration. Clearing deletes every stored row after a confirmation and blanks the
 * cells; if the database fails, the dialog closes instead.
 */
#include "players/FTopTen.h"

#include "core/CenterForm.h"
#include "core/MainWindowLink.h"
#include "core/dbaccess.h"
#include "core/modGlobal.h"
#include "media/modSoundLib.h"
#include "platform/msgbox.h"
#include "platform/vbtext.h"

namespace {
constexpr uint32_t kNavy = RGB(0, 0, 128);
constexpr uint32_t kPurple = RGB(128, 0, 128);
constexpr uint32_t kBrightBlue = RGB(0, 0, 255);

// Columns: left and width in twips; rows 375 twips apart from the top margin.
struct Column {
    int32_t left, width;
    uint32_t colour;
};
// The five columns sit edge to edge, each left being the previous left plus its width: 120 + 495 =
// 615, 615 + 2175 = 2790, 2790 + 855 = 3645, 3645 + 495 = 4140, ending at 5355.
constexpr Column kNo{120, 495, kNavy};
constexpr Column kPlayer{615, 2175, kPurple};
constexpr Column kScore{2790, 855, kNavy};
constexpr Column kSkill{3645, 495, kPurple};
constexpr Column kDate{4140, 1215, kNavy};
constexpr int32_t kFirstRowTop = 120;
// Row 9 starts at 120 + 375 × 9 = 3495 and ends at 3870, above the buttons at 4035.
constexpr int32_t kRowStep = 375;
constexpr int32_t kRowHeight = 375;

Label* cell(QWidget* parent, const Column& column, int row)
{
    auto* l = new Label(parent);
    PlaceTwips(l, column.left, kFirstRowTop + kRowStep * row, column.width, kRowHeight);
    l->setFontSize(12);
    l->setFontBold(true);
    l->QLabel::setAlignment(Qt::AlignCenter);
    l->setWordWrap(false);
    l->setBackColor(Qt::white);
    l->setForeColor(VbColor(column.colour));
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    return l;
}
}  // namespace

FTopTen::FTopTen() : FormOf<FTopTen>(QStringLiteral("FTopTen"))
{
    setBorder(Border::FixedDialog);
    setCaption(QStringLiteral("Plim Zo! Morlek - Top Ten List"));
    setClientSizeTwips(5475, 4560);
    setBackColor(QColor(249, 253, 208));
    QWidget* c = client();

    for (int row = 0; row < 10; ++row) {
        lblNo[row] = cell(c, kNo, row);
        // The rank column is fixed at 1 to 10; only the other four columns are filled from the
        // list.
        lblNo[row]->setCaption(QString::number(row + 1));
        lblPlayer[row] = cell(c, kPlayer, row);
        lblScore[row] = cell(c, kScore, row);
        lblSkilllevel[row] = cell(c, kSkill, row);
        // The skill letter in the heavy display face.
        QFont heavy(QStringLiteral("Arial Black"));
        heavy.setPointSizeF(12);
        heavy.setWeight(QFont::Black);
        lblSkilllevel[row]->setFont(heavy);
        lblDate[row] = cell(c, kDate, row);
    }

    cmdTopTen[1] = new CommandButton(c, QStringLiteral("&Clear"));
    PlaceTwips(cmdTopTen[1], 1320, 4035, 1215, 375);
    cmdTopTen[0] = new CommandButton(c, QStringLiteral("&OK"));
    PlaceTwips(cmdTopTen[0], 2940, 4035, 1215, 375);
    for (int i = 0; i < 2; ++i)
        connect(cmdTopTen[i], &QPushButton::clicked, this, [this, i] { cmdTopTen_Click(int16_t(i)); });
    setDefaultButton(cmdTopTen[0]);
    setCancelButton(cmdTopTen[0]);
    cmdTopTen[0]->setDefault(true);
    // The list opens with the focus on OK, so Enter closes it; Clear only when pressed.
    QWidget::setTabOrder(cmdTopTen[0], cmdTopTen[1]);
    cmdTopTen[0]->setFocus();

    tmrTopTen = new Timer(this, 500, true);
    connect(tmrTopTen, &Timer::Timer_, this, &FTopTen::tmrTopTen_Timer);
}

void FTopTen::Form_Load()
{
    CenterForm(*this);
    TopTenLoad();
    if (!gDBError)
        ShowTopTen();
    // The mark is applied only to a row from 0 to 9. Any other value, such as 99 when the list is
    // opened for viewing, leaves every row in its column colours. The score cell is not marked.
    if (gTopTenRow >= 0 && gTopTenRow < 10) {
        const QColor mark = VbColor(kBrightBlue);
        lblPlayer[gTopTenRow]->setForeColor(mark);
        lblSkilllevel[gTopTenRow]->setForeColor(mark);
        lblDate[gTopTenRow]->setForeColor(mark);
    }
}

void FTopTen::TopTenLoad() { ReadTopTen(maTopTen, kTopTenByScoreThenDate); }

void FTopTen::ShowTopTen()
{
    for (int row = 0; row < 10; ++row) {
        const TopTenRec& e = maTopTen[size_t(row)];
        // A score of 0 marks an empty slot, whose four cells are blanked rather than showing a
        // zero.
        if (e.Score == 0) {
            lblPlayer[row]->setCaption(QString());
            lblScore[row]->setCaption(QString());
            lblSkilllevel[row]->setCaption(QString());
            lblDate[row]->setCaption(QString());
        } else {
            lblPlayer[row]->setCaption(e.Name);
            lblScore[row]->setCaption(QString::number(e.Score));
            // Only the first letter of the skill level goes in the narrow column; the date shows
            // as month abbreviation and two-digit day.
            lblSkilllevel[row]->setCaption(e.SkillLevel.left(1));
            lblDate[row]->setCaption(FormatMmmDd(e.Date));
        }
    }
}

void FTopTen::ClearTopTen()
{
    DatabaseRoutine db(QStringLiteral("Clear Top Ten"));
    if (!db.OpenDatabase())
        return;
    db.Execute(QStringLiteral("DELETE FROM topten"));
}

void FTopTen::ClearTopTenLabels()
{
    for (int row = 0; row < 10; ++row) {
        lblPlayer[row]->setCaption(QString());
        lblScore[row]->setCaption(QString());
        lblSkilllevel[row]->setCaption(QString());
        lblDate[row]->setCaption(QString());
    }
}

void FTopTen::Form_Activate()
{
    if (gDBError)
        Unload();
}

void FTopTen::tmrTopTen_Timer()
{
    // Counting ticks limits the sound to the first tick, however long the dialog stays open.
    ++miTicks;
    // Opened for viewing, the list greets with the winner's sound; after a new
    // entry the celebration or the game-over dialog has had its say.
    if (miTicks == 1 && gTopTenRow == 99)
        PlaySoundEffect(QStringLiteral("USERWON"));
}

void FTopTen::cmdTopTen_Click(int16_t Index)
{
    if (Index == 0) {
        Unload();
        return;
    }
    if (Index != 1)
        return;
    const int16_t answer = MsgBox(QStringLiteral("Are you sure that you want") + vbCrLf +
                                      QStringLiteral("to clear the top ten list?"),
                                  vbQuestion | vbYesNo, QStringLiteral("Top Ten List"));
    // Any answer but Yes leaves both the list and the database untouched.
    if (answer != vbYes)
        return;
    ClearTopTen();
    if (gDBError) {
        Unload();
        return;
    }
    // The stored rows are gone, so the cells are blanked to match without reading the list again;
    // the rank numbers stay.
    ClearTopTenLabels();
}

void FTopTen::Form_Unload(int16_t&)
{
    tmrTopTen->setEnabled(false);
    // The call is made only when a main window is installed; without one there is no celebration
    // to end.
    if (MainWindowLink* window = InstalledMainWindow())
        window->EndHighScoreCelebration();
}
