#include "players/player_parts.h"

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <algorithm>
#include <numeric>

#include "core/modGlobal.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/vbtext.h"

namespace players {

// ---- the main window ----------------------------------------------------------

namespace {
QString& keptAnswer()
{
    static QString tag;
    return tag;
}

constexpr int kItemDataRole = Qt::UserRole + 1;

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

}  // namespace

MainWindowControls MainWindow()
{
    MainWindowLink* window = InstalledMainWindow();
    return window ? window->PlayerControls() : MainWindowControls{};
}

QString AnswerTag()
{
    const MainWindowControls w = MainWindow();
    return w.cmdUser ? w.cmdUser->Tag : keptAnswer();
}

void SetAnswerTag(const QString& tag)
{
    const MainWindowControls w = MainWindow();
    if (w.cmdUser)
        w.cmdUser->Tag = tag;
    else
        keptAnswer() = tag;
}

void ShowPlayerNames()
{
    const MainWindowControls w = MainWindow();
    const QString names[4] = {gUser.Player1, gUser.Player2, gUser.Player3, gUser.Name};
    for (int seat = 0; seat < 4; ++seat)
        if (w.lblPlayer[size_t(seat)])
            w.lblPlayer[size_t(seat)]->setCaption(names[seat]);
    if (w.mnuWinnings) {
        QString caption = UCase(Trim(gUser.Name)) + QStringLiteral("'s Stats...");
        // A menu reads "&" as the mark of its access key; doubled it shows as written.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        w.mnuWinnings->setText(caption);
    }
}

// ---- names ----------------------------------------------------------------------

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

NameBox::NameBox(QWidget* parent) : QLineEdit(parent) {}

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

// ---- sorted player lists ------------------------------------------------------

SortedEntries::SortedEntries(QStandardItemModel* model) : model_(model), collator_(new QCollator(QLocale()))
{
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
    collator_->setNumericMode(false);
}

SortedEntries::~SortedEntries() { delete collator_; }

bool SortedEntries::before(const QString& a, const QString& b) const
{
    const int c = collator_->compare(a, b);
    if (c != 0)
        return c < 0;
    // Equal but for letter case: a fixed order, so a list reads the same each time.
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

int SortedEntries::AddItem(const QString& text, int32_t itemData)
{
    // After the last entry that does not sort after it: equal names keep the
    // order in which they came.
    int lo = 0, hi = ListCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (before(text, List(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    auto* item = new QStandardItem(text);
    item->setData(itemData, kItemDataRole);
    item->setEditable(false);
    model_->insertRow(lo, item);
    return lo;
}

void SortedEntries::AddItems(const std::vector<Entry>& entries)
{
    if (entries.empty())
        return;
    if (ListCount() > 0 || entries.size() < 2) {
        for (const Entry& e : entries)
            AddItem(e.text, e.itemData);
        return;
    }
    std::vector<size_t> order(entries.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (collator_->locale().language() == QLocale::C) {
        // The plain "C" locale has no sort keys that ignore letter case.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return before(entries[a].text, entries[b].text); });
    } else {
        // One sort key each, then one sort: far fewer collations than one
        // insertion at a time.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(entries.size());
        for (const Entry& e : entries)
            keys.push_back(collator_->sortKey(e.text));
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const int c = keys[a].compare(keys[b]);
            if (c != 0)
                return c < 0;
            return QString::compare(entries[a].text, entries[b].text, Qt::CaseSensitive) < 0;
        });
    }
    QList<QStandardItem*> items;
    items.reserve(qsizetype(entries.size()));
    for (size_t i : order) {
        auto* item = new QStandardItem(entries[i].text);
        item->setData(entries[i].itemData, kItemDataRole);
        item->setEditable(false);
        items.append(item);
    }
    model_->invisibleRootItem()->appendRows(items);
}

void SortedEntries::RemoveItem(int index)
{
    if (index >= 0 && index < ListCount())
        model_->removeRow(index);
}

void SortedEntries::Clear() { model_->removeRows(0, model_->rowCount()); }

int SortedEntries::ListCount() const { return model_->rowCount(); }

QString SortedEntries::List(int index) const
{
    const QStandardItem* item = model_->item(index);
    return item ? item->text() : QString();
}

void SortedEntries::setList(int index, const QString& text)
{
    if (QStandardItem* item = model_->item(index))
        item->setText(text);
}

int32_t SortedEntries::ItemData(int index) const
{
    const QStandardItem* item = model_->item(index);
    return item ? item->data(kItemDataRole).toInt() : 0;
}

int SortedEntries::IndexOfItemData(int32_t itemData) const
{
    for (int i = 0; i < ListCount(); ++i)
        if (ItemData(i) == itemData)
            return i;
    return -1;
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

NameList::NameList(QWidget* parent) : QListView(parent)
{
    auto* model = new QStandardItemModel(this);
    setModel(model);
    entries_ = std::make_unique<SortedEntries>(model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // An entry the user selects, with the mouse or the keys; the focus alone
    // marks an entry current without selecting it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                if (!quiet_ && !selected.isEmpty() && onClick)
                    onClick();
            });
}

int NameList::ListIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void NameList::setListIndexQuietly(int index)
{
    quiet_ = true;
    if (index < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex i = model()->index(index, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    }
    quiet_ = false;
}

// ---- pictures -------------------------------------------------------------------

namespace {
QImage paper(int32_t widthTwips, int32_t heightTwips)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const QSize size(TwipsToPixelsX(widthTwips), TwipsToPixelsY(heightTwips));
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(253, 253, 232));
    g.setColorAt(1, QColor(246, 240, 206));
    p.fillRect(QRect(QPoint(0, 0), size), g);
    p.setPen(QColor(201, 183, 122));
    p.drawRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3));
    return image;
}
}  // namespace

QImage CaptionPicture(int32_t widthTwips, int32_t heightTwips, const std::vector<Caption>& captions)
{
    QImage image = paper(widthTwips, heightTwips);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = QApplication::font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(28, 58, 138));
    for (const Caption& c : captions) {
        const QPointF at(TwipsToPixelsX(c.left), TwipsToPixelsY(c.top));
        p.drawText(QRectF(at, QSizeF(200, 20)), Qt::AlignLeft | Qt::AlignTop, c.text);
    }
    return image;
}

QImage HelpPicture(int sizePixels)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image(QSize(sizePixels, sizePixels) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(1.5, 1.5, sizePixels - 3, sizePixels - 3);
    QRadialGradient g(r.center() - QPointF(r.width() / 6, r.height() / 6), r.width() / 1.4);
    g.setColorAt(0, QColor(255, 246, 170));
    g.setColorAt(1, QColor(232, 180, 40));
    p.setBrush(g);
    p.setPen(QPen(QColor(138, 90, 0), 1.2));
    p.drawEllipse(r);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(sizePixels * 0.68));
    p.setFont(f);
    p.setPen(QColor(28, 58, 138));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

}  // namespace players
