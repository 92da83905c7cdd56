/*
 * Builds every main-window QAction in the constructor and keeps them in a fixed array indexed by
 * ActionId, with a matching array of not-built flags. make creates and stores each action, and
 * icons are set only once all actions exist. keys orders shortcuts with the expected key first and
 * then any other platform binding for the standard key. setNotBuilt keeps an action disabled by
 * disabling it again whenever it changes. The two static id lists drive applyNoCollectionState and
 * applyCollectionOpenState; an action in neither list keeps whatever state it has.
 */
#include "mainwindow/MainActions.h"

#include <QAction>
#include <QKeySequence>
#include <QIcon>

namespace shelfwise {

namespace {

// `expected` first, then whatever else the platform binds to `standard`.
QList<QKeySequence> keys(const QKeySequence& expected, QKeySequence::StandardKey standard = QKeySequence::UnknownKey)
{
    // Example: for Ctrl+S with QKeySequence::Save, Ctrl+S comes first and any other key the
    // platform binds to Save follows, with Ctrl+S never listed twice; with the default UnknownKey
    // only the expected key is returned.
    QList<QKeySequence> out{expected};
    if (standard != QKeySequence::UnknownKey)
        for (const QKeySequence& key : QKeySequence::keyBindings(standard))
            if (!out.contains(key))
                out << key;
    return out;
}

} // namespace

// Every action is a child of this object, so they are destroyed with it.
MainActions::MainActions(QObject* parent) : QObject(parent)
{
    // The name becomes a resource path of the form ":/icons/<name>.svg".
    auto icon = [](const char* name) { return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))); };

    // get is called only after make has stored the id, since every slot of m_actions starts out
    // null.
    make(ActionId::FileNew, tr("&New"), tr("Create a new collection"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence::New));
    get(ActionId::FileNew)->setIcon(icon("file-new"));
    make(ActionId::FileOpen, tr("&Open..."), tr("Open a collection"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence::Open));
    get(ActionId::FileOpen)->setIcon(icon("file-open"));
    make(ActionId::FileSave, tr("&Save"), tr("Save the collection"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence::Save));
    get(ActionId::FileSave)->setIcon(icon("file-save"));
    // Save As gets its key from the explicit list even where the platform has no standard Save As
    // binding.
    make(ActionId::FileSaveAs, tr("&Save As..."), tr("Save the collection under a new name"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), QKeySequence::SaveAs));
    make(ActionId::FileClose, tr("&Close"), tr("Close the collection"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence::Close));
    make(ActionId::FileImportExport, tr("&Import and Export..."), tr("Import and export your collection"));
    make(ActionId::FilePrint, tr("&Print..."), tr("Print reports"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence::Print));
    // QuitRole lets Qt move the item into the application menu on macOS.
    make(ActionId::FileExit, tr("E&xit"), tr("Quit Shelfwise"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence::Quit));
    get(ActionId::FileExit)->setMenuRole(QAction::QuitRole);

    make(ActionId::FolderNew, tr("New &Folder"), tr("Create a new folder"));
    get(ActionId::FolderNew)->setIcon(icon("folder-new"));
    // New DVD, Edit and other single-key actions use setShortcut, with no standard-key fallback.
    make(ActionId::MovieNew, tr("&New DVD"), tr("Add a new DVD"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    make(ActionId::BoxsetNew, tr("New &Box set"), tr("Create a new box set"));
    make(ActionId::Edit, tr("&Edit"), tr("Edit the selected item"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    // With WidgetWithChildrenShortcut the Delete key fires only while the focus is inside a widget
    // the action was added to, or inside one of its children.
    make(ActionId::Delete, tr("&Delete"), tr("Delete the selected item"))
        ->setShortcuts(keys(QKeySequence(Qt::Key_Delete), QKeySequence::Delete));
    get(ActionId::Delete)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    get(ActionId::Delete)->setIcon(icon("delete"));
    make(ActionId::CreateCopy, tr("Create &a copy..."), tr("Copy the selected DVD"));
    make(ActionId::ConvertToBoxset, tr("&Convert to box set..."), tr("Convert the selection into a box set"));
    make(ActionId::UploadData, tr("&Upload DVD data..."), tr("Upload DVD data"));
    make(ActionId::FileSettings, tr("&Settings..."), tr("Collection settings"));
    // Checkable so the menu shows whether locked folders are on display.
    make(ActionId::ShowLockedFolders, tr("Show &Locked Folders..."), tr("Show the locked folders"));
    get(ActionId::ShowLockedFolders)->setCheckable(true);
    // Expand and collapse share the captions "&All", "&Collection" and "&Wishlist"; they are told
    // apart by their submenus.
    make(ActionId::ExpandAll, tr("&All"), tr("Expand every folder"));
    make(ActionId::ExpandCollection, tr("&Collection"), tr("Expand the folders of My Collection"));
    make(ActionId::ExpandWishlist, tr("&Wishlist"), tr("Expand the folders of My Wishlist"));
    make(ActionId::CollapseAll, tr("&All"), tr("Collapse every folder"));
    make(ActionId::CollapseCollection, tr("&Collection"), tr("Collapse the folders of My Collection"));
    make(ActionId::CollapseWishlist, tr("&Wishlist"), tr("Collapse the folders of My Wishlist"));
    // F11 alone: some desktops' standard full-screen key is Alt+Enter or Ctrl+Shift+F.
    make(ActionId::FullScreen, tr("&Full Screen"), tr("Show the window on the whole screen"))
        ->setShortcuts(keys(QKeySequence(Qt::Key_F11)));
    get(ActionId::FullScreen)->setCheckable(true);

    // Checkable because the same action shows and hides the search panel.
    make(ActionId::Find, tr("&Search"), tr("Search for DVD's"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence::Find));
    get(ActionId::Find)->setCheckable(true);
    get(ActionId::Find)->setIcon(icon("search"));
    make(ActionId::FieldEditor, tr("&Field Editor..."), tr("Maintain the pick lists"));
    make(ActionId::PurchaseManager, tr("&Purchase Manager..."), tr("Purchase records"));
    make(ActionId::LoanManager, tr("&Loan Manager..."), tr("Display all movies on loan"));
    make(ActionId::LoanCheckOut, tr("Check Out"), tr("Loan this movie to someone"));
    make(ActionId::LoanCheckIn, tr("Check In"), tr("Return the movie"));
    // PreferencesRole lets Qt place it where the platform puts its preferences item.
    make(ActionId::ProgramOptions, tr("Program &Options..."), tr("Program options"))
        ->setShortcuts(keys(QKeySequence(Qt::CTRL | Qt::Key_Comma), QKeySequence::Preferences));
    get(ActionId::ProgramOptions)->setMenuRole(QAction::PreferencesRole);
    make(ActionId::StartupWizard, tr("Startup &Wizard..."), tr("Run the welcome wizard"));
    make(ActionId::Statistics, tr("S&tatistics..."), tr("Charts of the collection"));

    make(ActionId::HelpContents, tr("&Help and Contents"), tr("Help"))
        ->setShortcuts(keys(QKeySequence(Qt::Key_F1), QKeySequence::HelpContents));
    get(ActionId::HelpContents)->setIcon(icon("help"));
    // With no hint, make sets no tooltip or status tip.
    make(ActionId::OnlineSupport, tr("&Online Support"));
    make(ActionId::Homepage, tr("Home&page"));
    make(ActionId::Donate, tr("&Donate"));
    // AboutRole lets Qt move it into the application menu on macOS.
    make(ActionId::About, tr("&About..."))->setMenuRole(QAction::AboutRole);

    get(ActionId::FilePrint)->setIcon(icon("file-print"));
    get(ActionId::MovieNew)->setIcon(icon("dvd-new"));
    get(ActionId::BoxsetNew)->setIcon(icon("boxset-new"));
    get(ActionId::Edit)->setIcon(icon("edit"));
    get(ActionId::UploadData)->setIcon(icon("upload"));
    get(ActionId::PurchaseManager)->setIcon(icon("purchase"));
    get(ActionId::FieldEditor)->setIcon(icon("field-editor"));
    get(ActionId::LoanCheckOut)->setIcon(icon("loan-out"));
    get(ActionId::LoanCheckIn)->setIcon(icon("loan-in"));
    get(ActionId::LoanManager)->setIcon(icon("loan-manager"));
}

// An empty hint leaves both tips unset; the action is stored at its id's index so get finds it.
QAction* MainActions::make(ActionId id, const QString& caption, const QString& hint)
{
    auto* action = new QAction(caption, this);
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    m_actions[static_cast<std::size_t>(id)] = action;
    return action;
}

void MainActions::setNotBuilt(ActionId id)
{
    QAction* action = get(id);
    // The flag is set before the action is disabled so isNotBuilt holds from this point on.
    m_notBuilt[static_cast<std::size_t>(id)] = true;
    action->setEnabled(false);
    action->setToolTip(notBuiltHint());
    action->setStatusTip(notBuiltHint());
    // Any change, including setEnabled(true) from a state rule, disables the action again; the
    // second changed signal finds it disabled and stops, so this cannot loop.
    connect(action, &QAction::changed, action, [action] {
        if (action->isEnabled())
            action->setEnabled(false);
    });
}

// False for any action setNotBuilt was never called on, since the array starts at all false.
bool MainActions::isNotBuilt(ActionId id) const { return m_notBuilt[static_cast<std::size_t>(id)]; }

const std::vector<ActionId>& MainActions::collectionActions()
{
    // Actions outside this list (New, Open, Exit, the view, help and option commands) are not
    // touched by the state rules.
    static const std::vector<ActionId> ids = {
        ActionId::FileSave,        ActionId::FileSaveAs,      ActionId::FilePrint,     ActionId::FileClose,
        ActionId::FileImportExport, ActionId::FolderNew,      ActionId::MovieNew,      ActionId::BoxsetNew,
        ActionId::Edit,            ActionId::ConvertToBoxset, ActionId::Delete,        ActionId::UploadData,
        ActionId::CreateCopy,      ActionId::PurchaseManager, ActionId::FileSettings,  ActionId::LoanManager,
        ActionId::LoanCheckIn,     ActionId::LoanCheckOut,    ActionId::Statistics,
    };
    return ids;
}

const std::vector<ActionId>& MainActions::openCollectionActions()
{
    // A subset of the collection actions; Save, Edit, Delete, Create a copy, Convert, Upload and
    // the two loan actions stay off until a change or a tree selection enables them.
    static const std::vector<ActionId> ids = {
        ActionId::FileSaveAs, ActionId::FilePrint, ActionId::FileClose,       ActionId::FileImportExport,
        ActionId::FolderNew,  ActionId::MovieNew,  ActionId::BoxsetNew,       ActionId::PurchaseManager,
        ActionId::FileSettings, ActionId::LoanManager, ActionId::Statistics,
    };
    return ids;
}

void MainActions::applyNoCollectionState()
{
    // Show Locked Folders is not in the list, so it is hidden and unchecked on its own.
    for (ActionId id : collectionActions())
        get(id)->setEnabled(false);
    get(ActionId::ShowLockedFolders)->setVisible(false);
    get(ActionId::ShowLockedFolders)->setChecked(false);
}

void MainActions::applyCollectionOpenState(bool lockedFoldersProtected)
{
    // Everything is disabled first and the subset is enabled afterwards; in the other order the
    // subset would end up disabled.
    for (ActionId id : collectionActions())
        get(id)->setEnabled(false);
    for (ActionId id : openCollectionActions())
        get(id)->setEnabled(true);
    get(ActionId::ShowLockedFolders)->setVisible(lockedFoldersProtected);
    get(ActionId::ShowLockedFolders)->setChecked(false);
}

} // namespace shelfwise
