#pragma once
// Pieces the player dialog and the player editor share: the main window's
// controls they write, the name boxes with their 12-character typing limit,
// the sorted player lists whose entries carry the player's id, and the
// pictures drawn behind the fields.
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/MainWindowLink.h"

class CommandButton;
class Label;
class QAction;
class QCollator;
class QStandardItemModel;

namespace players {

// The list entry that starts a new player; no stored player carries its number.
inline const QString kNewUserText = QStringLiteral("<New User>");
constexpr int32_t kNewUserID = 9999;
// The longest name the dialogs accept.
constexpr int kMaxNameLength = 12;

// ---- the main window ----------------------------------------------------------

// The installed main window's controls (none when no window is installed).
using ::MainWindowControls;
MainWindowControls MainWindow();

// The answer tag (the Pay-the-Pot button's Tag). Without a main window the
// answer is kept here, so a dialog still answers.
QString AnswerTag();
void SetAnswerTag(const QString& tag);

// The current player's names at the seats (left, top, right opponent, then the
// user) and in the statistics item: "BOB's Stats...". An "&" in a name shows
// as written.
void ShowPlayerNames();

// ---- names ----------------------------------------------------------------------

// A name's length as a person counts it: one for each character, an emoji
// or any other character beyond the basic plane included.
int NameLength(const QString& text);

// The typing limit: true when the typed text would make a name of exactly the
// limit one longer. The selection the key replaces does not count; a longer
// text (a pasted one) takes further keys and is refused when it is checked.
bool KeyOverLimit(const QString& text, const QString& selected, const QString& typed);

// A text box for a name: reports each typed character before it goes in (set
// it empty to discard the key) and each time it gets the focus.
class NameBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NameBox(QWidget* parent);
    std::function<void(QString& typed)> onKeyPress;
    std::function<void()> onGotFocus;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

// ---- sorted player lists ------------------------------------------------------

// Entries in alphabetical order, as a person reads them in his own language,
// letter case aside; each carries a 32-bit item number.
class SortedEntries {
public:
    explicit SortedEntries(QStandardItemModel* model);
    ~SortedEntries();
    SortedEntries(const SortedEntries&) = delete;
    SortedEntries& operator=(const SortedEntries&) = delete;

    struct Entry {
        QString text;
        int32_t itemData = 0;
    };
    // Adds one entry at its place; returns its index.
    int AddItem(const QString& text, int32_t itemData);
    // Adds many entries at once (a faster way to the same order).
    void AddItems(const std::vector<Entry>& entries);
    void RemoveItem(int index);
    void Clear();

    int ListCount() const;
    QString List(int index) const;
    void setList(int index, const QString& text);
    int32_t ItemData(int index) const;
    // The first entry carrying the number, or -1.
    int IndexOfItemData(int32_t itemData) const;

private:
    bool before(const QString& a, const QString& b) const;
    QStandardItemModel* model_;
    QCollator* collator_;
};

// The player dialog's name field: an editable combo box over a sorted list.
// It reports typed characters like a NameBox, and each time the focus leaves
// it for another control of its window.
class NameCombo : public QComboBox {
    Q_OBJECT
public:
    explicit NameCombo(QWidget* parent);
    SortedEntries& entries() { return *entries_; }
    std::function<void(QString& typed)> onKeyPress;
    std::function<void()> onLostFocus;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::unique_ptr<SortedEntries> entries_;
};

// The player editor's list box.
class NameList : public QListView {
    Q_OBJECT
public:
    explicit NameList(QWidget* parent);
    SortedEntries& entries() { return *entries_; }
    int ListIndex() const;
    // Selects an entry (-1: none) without reporting it as the user's choice.
    void setListIndexQuietly(int index);
    // The user picked an entry (mouse or keys).
    std::function<void()> onClick;

private:
    std::unique_ptr<SortedEntries> entries_;
    bool quiet_ = false;
};

// ---- pictures -------------------------------------------------------------------

struct Caption {
    QString text;
    int32_t left, top;  // twips
};
// The paper behind a dialog's fields, with the fields' captions painted in.
QImage CaptionPicture(int32_t widthTwips, int32_t heightTwips, const std::vector<Caption>& captions);
// The small help picture the dialogs' help buttons show.
QImage HelpPicture(int sizePixels);

}  // namespace players
