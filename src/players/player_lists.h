#pragma once
// The sorted player lists of the player dialog and the player editor: entries
// in alphabetical order, each carrying the player's id.
#include <QListView>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCollator;
class QStandardItemModel;

namespace players {

// The list entry that starts a new player; no stored player carries its number.
inline const QString kNewUserText = QStringLiteral("<New User>");
constexpr int32_t kNewUserID = 9999;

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

}  // namespace players
