#pragma once
// The boxes in which names are typed: the opponents' and the editor's text
// boxes and the player dialog's name field, with the 12-character typing limit.
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <functional>
#include <memory>

#include "players/player_lists.h"

namespace players {

// The longest name the dialogs accept.
constexpr int kMaxNameLength = 12;

// A name's length as a person counts it: one for each character, an emoji
// or any other character beyond the basic plane included.
int NameLength(const QString& text);

// The typing limit: true when the typed text would make a name of exactly the
// limit one longer. The selection the key replaces does not count; a longer
// text (a pasted one) takes further keys and is refused when it is checked.
bool KeyOverLimit(const QString& text, const QString& selected, const QString& typed);

// Names never hold control characters: a line break, a tab or any other
// control character is dropped from the text.
QString WithoutControlCharacters(const QString& text);

// A text box for a name: reports each typed character before it goes in (set
// it empty to discard the key) and each time it gets the focus. What is
// pasted or dropped into it comes in without control characters.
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

// The player dialog's name field: an editable combo box over a sorted list.
// It reports typed characters like a NameBox, takes pasted text as a NameBox
// does, and reports each time the focus leaves it for another control of its
// window.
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

}  // namespace players
