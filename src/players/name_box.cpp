#include "players/name_box.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QValidator>

namespace players {

namespace {
// Hands the typed text to a KeyPress handler, which may empty it to swallow
// the key; true when it did.
bool keyPressSwallowed(const std::function<void(QString& typed)>& onKeyPress, QKeyEvent* event)
{
    QString typed = event->text();
    if (!onKeyPress || typed.isEmpty())
        return false;
    onKeyPress(typed);
    if (!typed.isEmpty())
        return false;
    event->accept();
    return true;
}

bool isControl(QChar c)
{
    const QChar::Category k = c.category();
    return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
}

// Takes the control characters out of whatever enters a name box: typed,
// pasted, dropped or set.
class NameValidator : public QValidator {
public:
    explicit NameValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override
    {
        int removedBeforeCursor = 0;
        for (int i = 0; i < input.size() && i < pos; ++i)
            if (isControl(input[i]))
                ++removedBeforeCursor;
        input = WithoutControlCharacters(input);
        pos -= removedBeforeCursor;
        return Acceptable;
    }
};

}  // namespace

QString WithoutControlCharacters(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        if (!isControl(c))
            clean += c;
    return clean;
}

int NameLength(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

bool KeyOverLimit(const QString& text, const QString& selected, const QString& typed)
{
    if (typed.isEmpty())
        return false;
    // Backspace and the other control keys (Enter, Escape, Ctrl+V) never go in as text.
    const char16_t first = typed[0].unicode();
    if (first < 0x20 || first == 0x7f)
        return false;
    return NameLength(text) - NameLength(selected) == kMaxNameLength;
}

NameBox::NameBox(QWidget* parent) : QLineEdit(parent) { setValidator(new NameValidator(this)); }

void NameBox::keyPressEvent(QKeyEvent* event)
{
    if (keyPressSwallowed(onKeyPress, event))
        return;
    QLineEdit::keyPressEvent(event);
}

void NameBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (onGotFocus)
        onGotFocus();
}

NameCombo::NameCombo(QWidget* parent) : QComboBox(parent)
{
    auto* model = new QStandardItemModel(this);
    setModel(model);
    entries_ = std::make_unique<SortedEntries>(model);
    setEditable(true);
    // Typing only edits the text: nothing is completed and nothing joins the list.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setValidator(new NameValidator(this));
    // Leaving the field (Tab, a click elsewhere) keeps the picked entry: the
    // combo box would look the typed text up in its list and pick the entry of
    // that name, so a new player named like a stored one would become him.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    setMaxVisibleItems(8);
}

void NameCombo::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the window's default button. The combo box would first
    // look the typed text up in its list and pick the entry of that name, so a
    // new player named like a stored one would become that player.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !view()->isVisible()) {
        event->ignore();
        return;
    }
    if (keyPressSwallowed(onKeyPress, event))
        return;
    QComboBox::keyPressEvent(event);
}

void NameCombo::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    // Its own list dropping down, a message box or another window taking the
    // focus leaves the field the window's current control.
    const Qt::FocusReason r = event->reason();
    if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason)
        return;
    if (onLostFocus)
        onLostFocus();
}

}  // namespace players
