#include "collection/picklists/PickListModel.h"

#include "collection/picklists/MultiValueText.h"
#include "collection/picklists/PickListDefs.h"
#include "collection/picklists/PickListStore.h"

namespace shelfwise {

PickListModel::PickListModel(QString listName, PickListKind kind, QObject* parent)
    : QAbstractListModel(parent), m_listName(std::move(listName)), m_kind(kind)
{
}

// Only a combo can offer it. A name PickListDefs does not know counts as offering it, just as
// hasLocalField() answers true for such a name.
bool PickListModel::offersCreateNew() const
{
    if (m_kind != PickListKind::Combo)
        return false;
    const PickListDef* def = PickListDefs::find(m_listName);
    return def == nullptr || def->offersCreateNew;
}

bool PickListModel::hasLocalField() const
{
    const PickListDef* def = PickListDefs::find(m_listName);
    return def == nullptr || def->hasLocal;
}

void PickListModel::fill(const QStringList& globalEntries)
{
    beginResetModel();
    m_entries.clear();
    // Two extra slots for the fixed rows a combo may get.
    m_entries.reserve(globalEntries.size() + 2);
    if (m_kind == PickListKind::Combo)
        m_entries.append({PickListPrompts::noneText(), PickMark::Fixed, false});
    for (const QString& text : globalEntries)
        m_entries.append({text, PickMark::Global, false});
    if (offersCreateNew())
        m_entries.append({PickListPrompts::createNewText(), PickMark::Fixed, false});
    m_current = m_kind == PickListKind::Combo ? 0 : -1;
    endResetModel();
    emit currentRowChanged(m_current);
}

void PickListModel::fillAll(PickListStore& store, const QList<PickListModel*>& models, EntryOrder order)
{
    QStringList names;
    for (const PickListModel* model : models)
        names << model->m_listName;
    // One store query serves all models; lists[i] is taken as the entries of models[i], in the
    // order the names were given.
    std::vector<QStringList> lists = store.textsOfLists(names);
    for (qsizetype i = 0; i < models.size(); ++i) {
        QStringList& entries = lists[static_cast<std::size_t>(i)];
        // Only the case-insensitive order sorts, per list; otherwise the store's order stays.
        if (order == EntryOrder::IgnoringCase)
            entries.sort(Qt::CaseInsensitive);
        models[i]->fill(entries);
    }
}

// --- Model -----------------------------------------------------------------------------------------

int PickListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant PickListModel::data(const QModelIndex& index, int role) const
{
    // An index past the rows gives an empty variant.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const PickEntry& e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return e.text;
    case MarkRole:
        return static_cast<int>(e.mark);
    case Qt::CheckStateRole:
        // A combo reports no check state, so its views draw no check boxes.
        if (m_kind == PickListKind::CheckList)
            return e.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool PickListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only check state is editable, and only in a check-list. The result is true even when the
    // state was already set, because setChecked() ignores a change to the same state.
    if (!index.isValid() || role != Qt::CheckStateRole || m_kind != PickListKind::CheckList)
        return false;
    setChecked(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags PickListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_kind == PickListKind::CheckList)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QStringList PickListModel::texts() const
{
    QStringList out;
    for (const PickEntry& e : m_entries)
        out << e.text;
    return out;
}

int PickListModel::findExact(const QString& text) const
{
    for (int row = 0; row < m_entries.size(); ++row)
        if (m_entries.at(row).text == text)
            return row;
    return -1;
}

// --- Combo and check-list state --------------------------------------------------------------------

void PickListModel::setCurrentRow(int row)
{
    // A row out of range becomes -1, no current row, and the signal fires only on a real change.
    if (row < -1 || row >= m_entries.size())
        row = -1;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

bool PickListModel::isCreateNewRow(int row) const
{
    return offersCreateNew() && row == m_entries.size() - 1 && row > 0;
}

bool PickListModel::isChecked(int row) const
{
    return row >= 0 && row < m_entries.size() && m_entries.at(row).checked;
}

void PickListModel::setChecked(int row, bool checked)
{
    if (row < 0 || row >= m_entries.size() || m_entries[row].checked == checked)
        return;
    m_entries[row].checked = checked;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {Qt::CheckStateRole});
}

void PickListModel::assign(const QList<PickEntry>& entries, int current)
{
    beginResetModel();
    // The current row is kept only for a combo, and only when it names an existing row.
    m_entries = entries;
    m_current = -1;
    endResetModel();
    // After the reset: a combo showing the model picks a row of its own while it resets.
    setCurrentRow(m_kind == PickListKind::Combo && current >= 0 && current < m_entries.size() ? current : -1);
}

int PickListModel::addEntry(const QString& text, PickMark mark)
{
    int row = static_cast<int>(m_entries.size());
    if (m_kind == PickListKind::Combo && offersCreateNew() && row > 0)
        --row; // before "Create New..."
    beginInsertRows({}, row, row);
    m_entries.insert(row, {text, mark, m_kind == PickListKind::CheckList});
    // Keeps the current row on the same entry when the insert lands at or before it.
    if (m_current >= row)
        ++m_current;
    endInsertRows();
    if (m_kind == PickListKind::Combo)
        setCurrentRow(row);
    return row;
}

// --- Loading ---------------------------------------------------------------------------------------

void PickListModel::askAndAdd(const QString& value, const QString& displayName, PickListKind sentence,
                              const MissingValuePrompt& prompt, bool select)
{
    const MissingValueAnswer answer = prompt(PickListPrompts::missingValueText(displayName, value, sentence));
    if (answer == MissingValueAnswer::Discard) {
        if (select)
            setCurrentRow(0);
        return;
    }
    // Global is granted only when the store would accept the text; otherwise the value stays with
    // the item as a local row. A NewGlobal row is not yet in the store: commitNewEntries() writes
    // it.
    const bool global = answer == MissingValueAnswer::Global && PickListStore::entryProblem(value).isEmpty();
    addEntry(value, global ? PickMark::NewGlobal : PickMark::Local);
}

void PickListModel::loadSingle(const std::optional<QString>& value, const std::optional<QString>& local,
                               const QString& displayName, const MissingValuePrompt& prompt)
{
    // An empty string counts as absent. The global value wins, and the local companion is shown
    // only when the global field is empty.
    const bool hasValue = value && !value->isEmpty();
    const bool hasLocal = local && !local->isEmpty();
    if (hasValue) {
        const int row = findExact(*value);
        if (row >= 0)
            setCurrentRow(row); // row 0 is "<none>" itself
        else
            askAndAdd(*value, displayName, PickListKind::Combo, prompt, true);
    } else if (hasLocal) {
        // addEntry() makes the local row current.
        addEntry(*local, PickMark::Local);
    } else {
        setCurrentRow(0);
    }
}

void PickListModel::loadMulti(const std::optional<QString>& value, const std::optional<QString>& local,
                              const QString& displayName, const MissingValuePrompt& prompt)
{
    if (value) {
        // Each stored value that matches a row checks it, and an unmatched one is asked about.
        // Local values are added as checked rows without asking.
        for (const QString& v : MultiValueText::split(*value)) {
            const int row = findExact(v);
            if (row >= 0)
                setChecked(row, true);
            else
                askAndAdd(v, displayName, PickListKind::CheckList, prompt, false);
        }
    }
    if (local) {
        for (const QString& v : MultiValueText::split(*local))
            addEntry(v, PickMark::Local);
    }
}

void PickListModel::loadDirect(const std::optional<QString>& value, const QString& displayName,
                               const std::function<bool(const QString&)>& confirm,
                               const std::function<bool(const QString&)>& appendToStore)
{
    QStringList values = value ? MultiValueText::split(*value) : QStringList();
    if (m_kind == PickListKind::Combo) {
        setCurrentRow(0);
        values = values.mid(0, 1);
    }
    for (const QString& v : values) {
        // Skips empty pieces such as the middle one of "a||b".
        if (v.isEmpty())
            continue;
        if (const int row = findExact(v); row >= 0) {
            // Matching values are selected or checked without a prompt.
            m_kind == PickListKind::Combo ? setCurrentRow(row) : setChecked(row, true);
            continue;
        }
        if (!confirm(PickListPrompts::directAddText(displayName, v)))
            continue;
        // A value the store refuses still stays with the item, as a local entry.
        addEntry(v, appendToStore(v) ? PickMark::Global : PickMark::Local);
    }
}

// --- Saving ----------------------------------------------------------------------------------------

PickListModel::Stored PickListModel::save() const
{
    if (m_kind == PickListKind::Combo) {
        if (m_current < 0 || m_current >= m_entries.size())
            return {};
        const PickEntry& e = m_entries.at(m_current);
        if (e.mark == PickMark::Fixed)
            return {};
        if (e.mark == PickMark::Local && hasLocalField())
            return {std::nullopt, e.text};
        return {e.text, std::nullopt};
    }
    // Checked rows keep their row order. For example, with a local field, checked rows A (Global),
    // B (Local) and C (Global) save as {"A|C", "B"}.
    QStringList global;
    QStringList local;
    for (const PickEntry& e : m_entries) {
        if (!e.checked || e.mark == PickMark::Fixed)
            continue;
        (e.mark == PickMark::Local && hasLocalField() ? local : global) << e.text;
    }
    return {MultiValueText::join(global), MultiValueText::join(local)};
}

QStringList PickListModel::newGlobalEntries() const
{
    QStringList out;
    for (const PickEntry& e : m_entries)
        if (e.mark == PickMark::NewGlobal)
            out << e.text;
    return out;
}

void PickListModel::commitNewEntries(PickListStore& store)
{
    // Skips the store query when no row waits to be committed.
    if (newGlobalEntries().isEmpty())
        return;
    // Fetched once and extended with each committed text. Of two new rows that differ only in
    // case, only the first is appended, and both become Global.
    QStringList known = store.texts(m_listName);
    for (int row = 0; row < m_entries.size(); ++row) {
        PickEntry& e = m_entries[row];
        if (e.mark != PickMark::NewGlobal)
            continue;
        // A failed append leaves the row NewGlobal for a later commit. A text already in the
        // store, ignoring case, is not appended again but is still marked Global.
        if (!known.contains(e.text, Qt::CaseInsensitive) && !store.append(m_listName, e.text))
            continue;
        known << e.text;
        e.mark = PickMark::Global;
        const QModelIndex at = index(row);
        emit dataChanged(at, at, {MarkRole});
    }
}

} // namespace shelfwise
