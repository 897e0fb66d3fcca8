/*
 * Keeps player names in alphabetical order inside a QStandardItemModel, each row holding a 32-bit
 * number under its own data role, and puts such a model under a single-selection list view.
 * SortedEntries does all ordering through one case-insensitive QCollator built for the default
 * locale, with a case-sensitive compare breaking its ties so that no two different names rank
 * equal. NameList owns its model and its SortedEntries and reports selection changes through
 * onClick, except those made by setListIndexQuietly, which holds the report back with the quiet_
 * flag.
 */
#include "players/player_lists.h"

#include <QCollator>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <algorithm>
#include <numeric>

namespace players {

namespace {
// The role that holds each row's number, kept apart from the display text.
constexpr int kItemDataRole = Qt::UserRole + 1;
}  // namespace

// The collator takes the default locale as it stands at construction. The class frees it in its
// destructor, and copying is deleted so the pointer has one owner.
SortedEntries::SortedEntries(QStandardItemModel* model) : model_(model), collator_(new QCollator(QLocale()))
{
    collator_->setCaseSensitivity(Qt::CaseInsensitive);
    // With numeric mode off, digits compare one character at a time: "Player10" sorts before
    // "Player2".
    collator_->setNumericMode(false);
}

SortedEntries::~SortedEntries() { delete collator_; }

// True when a sorts before b. Example: "bob" and "Bob" collate equal, so the case-sensitive
// compare decides, and 'B' (0x42) below 'b' (0x62) puts "Bob" first.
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
    // The search assumes the rows are already in before() order, and setList renames a row in
    // place without moving it.
    while (lo < hi) {
        // Example: the list is Ann, Bob, Cy and "bob" is added. With lo=0 and hi=3, mid=1 and
        // "bob" is not before "Bob", so lo becomes 2. Then mid=2 and "bob" is before "Cy", so hi
        // becomes 2 and the new row goes in at 2.
        const int mid = (lo + hi) / 2;
        if (before(text, List(mid)))
            hi = mid;
        else
            lo = mid + 1;
    }
    auto* item = new QStandardItem(text);
    item->setData(itemData, kItemDataRole);
    // A non-editable item stops the view from changing a name in place.
    item->setEditable(false);
    model_->insertRow(lo, item);
    return lo;
}

void SortedEntries::AddItems(const std::vector<Entry>& entries)
{
    if (entries.empty())
        return;
    // The bulk path runs only on an empty model with at least two entries. Otherwise AddItem
    // places each entry among the rows already there.
    if (ListCount() > 0 || entries.size() < 2) {
        for (const Entry& e : entries)
            AddItem(e.text, e.itemData);
        return;
    }
    // Indexes into entries are sorted rather than the entries themselves.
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
        // Ties between equal keys are broken as before() breaks them, and stable_sort keeps
        // identical texts in input order, so the result matches adding the entries one at a time
        // with AddItem.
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
    // All rows are appended in a single model insertion.
    model_->invisibleRootItem()->appendRows(items);
}

void SortedEntries::RemoveItem(int index)
{
    // Out-of-range indexes, -1 included, are ignored.
    if (index >= 0 && index < ListCount())
        model_->removeRow(index);
}

void SortedEntries::Clear() { model_->removeRows(0, model_->rowCount()); }

int SortedEntries::ListCount() const { return model_->rowCount(); }

QString SortedEntries::List(int index) const
{
    const QStandardItem* item = model_->item(index);
    // A missing row reads as an empty text, and as 0 in ItemData, so a row numbered 0 cannot be
    // told apart from no row.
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
    // A linear scan from the top: with duplicate numbers, the lowest index wins.
    for (int i = 0; i < ListCount(); ++i)
        if (ItemData(i) == itemData)
            return i;
    return -1;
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
                // A change that only deselects brings an empty selected set and does not call
                // onClick.
                if (!quiet_ && !selected.isEmpty() && onClick)
                    onClick();
            });
}

int NameList::ListIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // In single selection at most one row is selected; with none the result is -1.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void NameList::setListIndexQuietly(int index)
{
    // The connection is direct, so selectionChanged runs the lambda inside this call while quiet_
    // is still true.
    quiet_ = true;
    if (index < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex i = model()->index(index, 0);
        // ClearAndSelect both moves the current index and selects the row.
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
        scrollTo(i);
    }
    quiet_ = false;
}

}  // namespace players
