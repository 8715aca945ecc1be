// The main window's controls, menus and edit controls as they are laid out, its start-up and
// its window events.
#include "app/ConfExtAx.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>

#include "app/Pendant.h"
#include "app/QtText.h"
#include "app/frmSplash.h"
#include "common/FileIo.h"
#include "common/SingleInstance.h"
#include "common/TextFunctions.h"
#include "common/UiPort.h"
#include "config/IniFile.h"
#include "config/LanguageText.h"
#include "config/Paths.h"
#include "controller/ControllerConnection.h"
#include "controller/ControllerLock.h"
#include "grids/ChangeLists.h"
#include "grids/PendingMarks.h"
#include "grids/qt/ParamGrid.h"
#include "log/CLSLog.h"
#include "madata/ControlType.h"
#include "madata/MadaStore.h"
#include "servo/ServoFileModel.h"

namespace morvane {

namespace {

// The fill of the help panel's boxes. PanelBox sets it as the palette's Window colour, which is
// painted only because autoFillBackground is on.
const QColor kPaleYellow(255, 255, 192);

// Makes a named push button, a child of pParent, at a pixel rectangle. The caller connects its
// click to a handler.
QPushButton* SoftKey(QWidget* pParent, const QString& sName, QRect rect) {
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(sName);
    pButton->setGeometry(rect);
    // The soft keys stand for pendant keys: pressing one leaves the focus in the grid.
    pButton->setFocusPolicy(Qt::NoFocus);
    return pButton;
}

// Builds a boxed label with a pale yellow fill. Without setAutoFillBackground the palette's Window
// colour would not be painted, and the box would stay transparent.
QLabel* PanelBox(QWidget* pParent, const char* sName, QRect rect, Qt::Alignment align) {
    auto* pLabel = new QLabel(pParent);
    pLabel->setObjectName(sName);
    pLabel->setGeometry(rect);
    pLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    pLabel->setAlignment(align);
    pLabel->setAutoFillBackground(true);
    QPalette palette = pLabel->palette();
    palette.setColor(QPalette::Window, kPaleYellow);
    pLabel->setPalette(palette);
    return pLabel;
}

// The leading & makes the digit the item's mnemonic. For example, MenuCaption(2, "Exit") gives "&2
// " followed by the text T returns for "Exit", so pressing 2 in the open menu triggers that item.
std::string MenuCaption(int nShortcut, std::string_view sKey) {
    return "&" + std::to_string(nShortcut) + " " + T(sKey);
}

} // namespace

// Only builds the widgets and menus and registers the window. Connecting to the controller and
// reading happen later, in Form_Load.
ConfExtAx::ConfExtAx(StartOptions options) : m_options(std::move(options)) {
    setObjectName("ConfExtAx");
    setWindowTitle("Morvane");
    QFont font = QApplication::font();
    // Every child inherits this bold 8.25-point font unless it sets its own, as the help panel's
    // boxes do.
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    // The menus are created empty; InitMainWindow gives them and the keys their texts.
    CreateControls();
    CreateMenus();
    // Installed on qApp, so eventFilter sees the events of every object in the application, not
    // only this window's children.
    qApp->installEventFilter(this);
    // From here on this window answers the GridPort calls. The destructor unregisters it as its
    // first step.
    SetGridPort(this);
}

ConfExtAx::~ConfExtAx() {
    SetGridPort(nullptr);
    qApp->removeEventFilter(this);
    // The grids lose the focus while the window is torn down; no handler may run then.
    for (ParamGrid* pGrid : findChildren<ParamGrid*>()) {
        // Removes every connection from this grid's signals to the window, so the lambdas made in
        // CreateGrid no longer fire.
        disconnect(pGrid, nullptr, this, nullptr);
    }
}

void ConfExtAx::CreateControls() {
    // Eight menu keys along the top, key i at left i*1200 twips; only the first is 1215 wide. Each
    // lambda captures its own index, so BtnMenu_Click receives 0 to 7.
    for (int i = 0; i < 8; ++i) {
        BtnMenu[i] = SoftKey(this, QString("BtnMenu_%1").arg(i),
                             TwipsToPixels(i * 1200, 0, i == 0 ? 1215 : 1200, 450));
        connect(BtnMenu[i], &QPushButton::clicked, this, [this, i] { BtnMenu_Click(i); });
    }
    // The lefts, in twips, of the seven command keys on the bottom row at top 6720. Only the first
    // key is 1200 wide; the others are 1170.
    static constexpr std::array<int, 7> kCmdLefts = {675, 1875, 3075, 4275, 5473, 6675, 7875};
    for (int i = 0; i < 7; ++i) {
        BtnCmd[i] = SoftKey(this, QString("BtnCmd_%1").arg(i),
                            TwipsToPixels(kCmdLefts[i], 6720, i == 0 ? 1200 : 1170, 450));
        connect(BtnCmd[i], &QPushButton::clicked, this, [this, i] { BtnCmd_Click(i); });
    }
    // The keys captioned Review, Undo and Redo in InitMainWindow start disabled. Key 3 gets no
    // caption in this file.
    for (int i : {1, 2, 4}) {
        BtnCmd[i]->setEnabled(false);
    }
    // Six status keys down the left edge, 1146 twips apart. Keys 2 and 3 carry no text and are
    // disabled below; InitMainWindow enables 0, 1, 4 and 5.
    static constexpr std::array<int, 6> kStatTops = {600, 1746, 2892, 4038, 5184, 6330};
    static constexpr std::array<const char*, 6> kStatTexts = {"\u25B6", "\u25C0", "",
                                                              "",       "+TAB",   "-TAB"};
    for (int i = 0; i < 6; ++i) {
        StatKeyLSt[i] = SoftKey(this, QString("StatKeyLSt_%1").arg(i),
                                TwipsToPixels(0, kStatTops[i], 600, 795));
        StatKeyLSt[i]->setText(QString::fromUtf8(kStatTexts[i]));
        connect(StatKeyLSt[i], &QPushButton::clicked, this, [this, i] { StatKeyLSt_Click(i); });
    }
    StatKeyLSt[2]->setEnabled(false);
    StatKeyLSt[3]->setEnabled(false);

    // The tab area parents the tab bar, the info box, the labels, all nine grids and the three
    // edit controls. Their geometry is therefore in the area's coordinates, not the window's.
    LsrTabArea = new QFrame(this);
    LsrTabArea->setObjectName("LsrTab");
    LsrTabArea->setGeometry(TwipsToPixels(600, 480, 9015, 4200));
    LsrTabArea->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    LsrTab = new QTabBar(LsrTabArea);
    LsrTab->setObjectName("LsrTabBar");
    // Like the soft keys, clicking a tab leaves the focus in the grid.
    LsrTab->setFocusPolicy(Qt::NoFocus);
    LsrTab->setExpanding(true);
    LsrTab->setDrawBase(false);
    // Five tabs with empty texts, which InitMainWindow fills in the order of kTabKeys.
    for (int i = 0; i < 5; ++i) {
        LsrTab->addTab(QString());
    }
    LsrTab->setGeometry(0, 0, LsrTabArea->width(), 24);
    // Connected after the tabs are added, so the change from no tab to tab 0 that the first addTab
    // causes does not reach LsrTab_Click. currentChanged also fires when the index is set from
    // code.
    connect(LsrTab, &QTabBar::currentChanged, this, &ConfExtAx::LsrTab_Click);

    Frm_Info = new QGroupBox(LsrTabArea);
    Frm_Info->setObjectName("Frm_Info");
    Frm_Info->setGeometry(TwipsToPixels(240, 480, 8535, 1215));
    // Three rows 19 pixels apart, each with a description label at x 12 and a value label at x
    // 190. Only the value labels are named.
    for (int i = 0; i < 3; ++i) {
        Lbl_Desc[i] = new QLabel(Frm_Info);
        Lbl_Desc[i]->setGeometry(12, 18 + i * 19, 170, 17);
        Lbl_Vel[i] = new QLabel(Frm_Info);
        Lbl_Vel[i]->setObjectName(QString("Lbl_Vel_%1").arg(i));
        Lbl_Vel[i]->setGeometry(190, 18 + i * 19, 370, 17);
    }
    Lbl_MainAxData = new QLabel(LsrTabArea);
    Lbl_MainAxData->move(TwipsToPixels(240), TwipsToPixels(1920));
    Lbl_ExAxData = new QLabel(LsrTabArea);
    Lbl_ExAxData->move(TwipsToPixels(4560), TwipsToPixels(1920));
    Lbl_ParUser = new QLabel(LsrTabArea);
    Lbl_ParUser->setObjectName("Lbl_ParUser");
    Lbl_ParCalc = new QLabel(LsrTabArea);
    Lbl_ParCalc->setObjectName("Lbl_ParCalc");

    // All nine grids start hidden inside the tab area; CreateGrid hides each one.
    GenAxData = CreateGrid("GenAxData", GridKind::GenAx);
    GenExAxData = CreateGrid("GenExAxData", GridKind::GenExAx);
    MainAxDataGrid = CreateGrid("MainAxDataGrid", GridKind::MainAx);
    ExAxDataGrid = CreateGrid("ExAxDataGrid", GridKind::ExAx);
    ExKinDataGrid = CreateGrid("ExKinDataGrid", GridKind::ExKin);
    ExEtxDataGrid = CreateGrid("ExEtxDataGrid", GridKind::ExEtx);
    ExFrmDataGrid = CreateGrid("ExFrmDataGrid", GridKind::ExFrm);
    SF_CommDataGrid = CreateGrid("SF_CommDataGrid", GridKind::SFComm);
    SF_CalcDataGrid = CreateGrid("SF_CalcDataGrid", GridKind::SFCalc);
    // Must follow the nine CreateGrid calls, since GridOf returns the member pointers, which are
    // null before. A cell counts as pending exactly when ReadValueOfPendingCell returns a value
    // for it.
    for (const GridId id : kAllGrids) {
        ParamGrid* pGrid = GridOf(id);
        pGrid->SetPendingTest([id, pGrid](int nRow, int nCol) {
            return ReadValueOfPendingCell(id, pGrid->Model(), nRow, nCol).has_value();
        });
    }

    // Created after the grids, so as later siblings the edit controls are drawn above them.
    // ShowEditControl also raises them.
    CreateEditControls();
    CreateHelpPanel();

    StatusBar = new QFrame(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setGeometry(TwipsToPixels(600, 6360, 8955, 285));
    StatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Created after the status bar and placed over it, so it is drawn on top. The range 0 to 1000
    // lets ShowProgress step in tenths of a percent.
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setGeometry(TwipsToPixels(2160, 6410, 6255, 256));
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 1000);
    ProgressBar->hide();
}

// Builds the help panel directly below the tab area (480 + 4200 = 4680 twips). It holds a top line
// with the short description, unit and type, the long description box, and four captioned value
// boxes on the right. ShowHelpPanel fills and arranges them.
void ConfExtAx::CreateHelpPanel() {
    Frame3 = new QFrame(this);
    Frame3->setObjectName("Frame3");
    Frame3->setGeometry(TwipsToPixels(600, 4680, 9015, 1650));
    Lbl_HlpsDesc = new QLabel(Frame3);
    Lbl_HlpsDesc->setObjectName("Lbl_HlpsDesc");
    // Unit and type are not placed here; ShowHelpPanel moves them each time the texts change.
    Lbl_HlpsDesc->move(TwipsToPixels(120), 0);
    Lbl_HlpUnit = new QLabel(Frame3);
    Lbl_HlpUnit->setObjectName("Lbl_HlpUnit");
    Lbl_HlpType = new QLabel(Frame3);
    Lbl_HlpType->setObjectName("Lbl_HlpType");
    Lbl_HlpDesc = PanelBox(Frame3, "Lbl_HlpDesc", TwipsToPixels(120, 240, 7335, 1335),
                           Qt::AlignLeft | Qt::AlignTop);
    Lbl_HlpDesc->setWordWrap(true);
    Lbl_HlpDesc->setMargin(2);
    // The window's font is bold; the boxes take a copy with bold turned off, so values and long
    // text are drawn plain.
    QFont plain = font();
    plain.setBold(false);
    Lbl_HlpDesc->setFont(plain);
    static constexpr std::array<const char*, 4> kCaptions = {"Def.:", "Fix:", "Min:", "Max:"};
    // Pointers to the members, so the loop can store each new box in its own field. kCaptions,
    // boxes and kBoxNames must stay in the same order.
    std::array<QLabel**, 4> boxes = {&Lbl_HlpDef, &Lbl_HlpFix, &Lbl_HlpMin, &Lbl_HlpMax};
    static constexpr std::array<const char*, 4> kBoxNames = {"Lbl_HlpDef", "Lbl_HlpFix",
                                                             "Lbl_HlpMin", "Lbl_HlpMax"};
    for (int i = 0; i < 4; ++i) {
        // Rows are 360 twips apart from top 240: Def at 240, Fix at 600, Min at 960 and Max at
        // 1320. Each is 255 high, so Max ends at 1575, inside the panel's 1650.
        const int nTop = 240 + i * 360;
        auto* pCaption = new QLabel(kCaptions[i], Frame3);
        pCaption->setGeometry(TwipsToPixels(7440, nTop, 560, 255));
        pCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *boxes[i] =
            PanelBox(Frame3, kBoxNames[i], TwipsToPixels(8040, nTop, 885, 255), Qt::AlignCenter);
        (*boxes[i])->setFont(plain);
    }
}

void ConfExtAx::CreateMenus() {
    mnuFile = new QMenu(this);
    mnuFile->setObjectName("mnuFile");
    for (int i = 0; i < 4; ++i) {
        // Index 2 is the separator, so the last file item sits at index 3, while InitMainWindow
        // gives it the digit 2.
        mnusubfile[i] = i == 2 ? mnuFile->addSeparator() : mnuFile->addAction(QString());
        connect(mnusubfile[i], &QAction::triggered, this, [this, i] { mnusubfile_Click(i); });
    }
    mnuwindow = new QMenu(this);
    mnuwindow->setObjectName("mnuwindow");
    for (int i = 0; i < 5; ++i) {
        mnusubwindow[i] = mnuwindow->addAction(QString());
        // Checkable, so Qt toggles the item's check state before triggered reaches
        // mnusubwindow_Click.
        mnusubwindow[i]->setCheckable(true);
        connect(mnusubwindow[i], &QAction::triggered, this, [this, i] { mnusubwindow_Click(i); });
    }
    mnuwindow->addSeparator();
    mnuReview = mnuwindow->addAction(QString());
    // Goes straight to the Review key's handler, even while that key is disabled.
    connect(mnuReview, &QAction::triggered, this, [this] { BtnCmd_Click(1); });
    mnuServofile = new QMenu(this);
    mnuServofile->setObjectName("mnuServofile");
    for (int i = 0; i < 5; ++i) {
        // Index 3 is the separator; the item at index 4 gets the digit 3 in InitMainWindow.
        mnuSubServofile[i] =
            i == 3 ? mnuServofile->addSeparator() : mnuServofile->addAction(QString());
        connect(mnuSubServofile[i], &QAction::triggered, this,
                [this, i] { mnuSubServofile_Click(i); });
    }
    mnuInfo = new QMenu(this);
    mnuInfo->setObjectName("mnuInfo");
    mnuSubInfo[0] = mnuInfo->addAction(QString());
    connect(mnuSubInfo[0], &QAction::triggered, this, [this] { mnuSubInfo_Click(0); });
}

// Binds the grid's kind into each handler. EnterCell and GotFocus both go to Grid_EnterOrFocus,
// told apart only by its last argument.
ParamGrid* ConfExtAx::CreateGrid(const char* sName, GridKind kind) {
    auto* pGrid = new ParamGrid(sName, LsrTabArea);
    pGrid->hide();
    connect(pGrid, &ParamGrid::EnterCell, this,
            [this, kind, pGrid] { Grid_EnterOrFocus(kind, pGrid, false); });
    connect(pGrid, &ParamGrid::GotFocus, this,
            [this, kind, pGrid] { Grid_EnterOrFocus(kind, pGrid, true); });
    connect(pGrid, &ParamGrid::LeaveCell, this, [this, pGrid] { Grid_LeaveCell(pGrid); });
    connect(pGrid, &ParamGrid::LostFocus, this,
            [this, kind, pGrid] { Grid_LostFocus(kind, pGrid); });
    connect(pGrid, &ParamGrid::KeyPressed, this,
            [this, kind, pGrid](int nKey) { Grid_KeyPress(kind, pGrid, nKey); });
    return pGrid;
}

void ConfExtAx::CreateEditControls() {
    // The same colour as the highlight of the current grid cell.
    const QString sYellow = "background: rgb(255, 255, 128);";
    ChangeTb = new QLineEdit(LsrTabArea);
    ChangeTb->setObjectName("ChangeTb");
    ChangeTb->setGeometry(TwipsToPixels(7320, 1080, 1695, 285));
    ChangeTb2 = new QLineEdit(LsrTabArea);
    ChangeTb2->setObjectName("ChangeTb2");
    ChangeTb2->setGeometry(TwipsToPixels(7320, 1440, 1695, 285));
    // Both boxes start hidden and centred. The cell editor places, fills and shows them through
    // the GridPort methods.
    for (QLineEdit* pBox : {ChangeTb, ChangeTb2}) {
        pBox->setAlignment(Qt::AlignCenter);
        pBox->setStyleSheet("QLineEdit { " + sYellow + " }");
        pBox->hide();
    }
    ChangeCombo = new QComboBox(LsrTabArea);
    ChangeCombo->setObjectName("ChangeCombo");
    ChangeCombo->setGeometry(TwipsToPixels(7200, 720, 1935, 315));
    // Not editable, so only a listed item can be chosen.
    ChangeCombo->setEditable(false);
    ChangeCombo->setStyleSheet("QComboBox { " + sYellow + " }");
    ChangeCombo->hide();
}

// ---- start-up ------------------------------------------------------------------------------

void ConfExtAx::Form_Load() {
    // An empty lock-file path in the options means the default lock file.
    const std::string sLockFile =
        m_options.sLockFile.empty() ? DefaultLockFile() : m_options.sLockFile;
    if (!AcquireSingleInstance(sLockFile)) {
        MsgBox(T("AppIsRunning"), MsgButtons::OK, MsgIcon::Information);
        Ui().EndProgram();
    }
    // Changing a window flag hides a widget that is already visible; InitForm calls show() after
    // this.
    if (!m_options.bWindowed) {
        setWindowFlag(Qt::FramelessWindowHint, true);
    }
    // A fixed size of 9675 by 7275 twips, placed at the screen's top-left corner.
    setFixedSize(TwipsToPixels(9675), TwipsToPixels(7275));
    move(0, 0);
    setWindowState(Qt::WindowNoState);
    // Guards against a second InitForm run. InitForm always returns true, so the first run sets
    // the flag.
    if (!g_bInitFormdone) {
        g_bInitFormdone = InitForm();
    }
}

// Order: grids hidden, controller connected and checked, then the window shown and filled with
// texts and data paths.
bool ConfExtAx::InitForm() {
    HideAllGrids();
    ConnectAndCheck();
    show();
    InitMainWindow();
    return true;
}

// Each failing check shows a message and asks the Ui port to end the program. From the lock step
// on, the controller is disconnected first.
void ConfExtAx::ConnectAndCheck() {
    if (!ConnectController(this)) {
        Ui().EndProgram();
    }
    // The window holds its controller for its whole run; a write of another program that is
    // under way is given a few seconds to end.
    SetLockProgram("window");
    if (const LockAttempt attempt = TakeControllerLock(3); attempt.outcome != LockOutcome::Taken) {
        // Busy gets the information icon and its own text; any other outcome that is not Taken
        // gets the error icon.
        const bool bBusy = attempt.outcome == LockOutcome::Busy;
        MsgBox(Paragraphs(T(bBusy ? "ControllerInUseAtStart" : "ControllerLockFailed") +
                              std::string(kCrLf) + attempt.sWhy,
                          T("TheToolWillBeClosed")),
               MsgButtons::OK, bBusy ? MsgIcon::Information : MsgIcon::Error);
        DisconnectController();
        Ui().EndProgram();
    }
    // A cut-off write is only reported, and start-up goes on.
    if (const std::string sCutOff = CutOffWrite(); !sCutOff.empty()) {
        MsgBox(T("WriteCutOff") + std::string(kCrLf) + sCutOff, MsgButtons::OK,
               MsgIcon::Information);
    }
    std::string sReasons;
    // CheckPreconditions collects its reasons in sReasons, which the message shows above the
    // closing notice.
    if (!CheckPreconditions(sReasons)) {
        MsgBox(Paragraphs(sReasons, T("TheToolWillBeClosed")), MsgButtons::OK,
               MsgIcon::Information);
        DisconnectController();
        Ui().EndProgram();
    }
    ActivatePendant();
    // Loaded only while g_sMachineDat is still empty, so text already read is kept.
    if (g_sMachineDat.empty()) {
        LoadControllerFile("$MACHINE.DAT", g_sMachineDat);
    }
}

// Resets the read flags and collections, disables the menu keys and tab bar, sets every caption
// from the language texts, then checks the ini file and loads paths.
void ConfExtAx::InitMainWindow() {
    g_bMainDataRead = false;
    g_bExtAxesRead = false;
    g_bMainAxesRead = false;
    g_bExtKinRead = false;
    g_bServoListsRead = false;
    g_bControlTypeRead = false;

    for (QPushButton* pKey : BtnMenu) {
        pKey->setEnabled(false);
    }
    LsrTab->setEnabled(false);

    // Reused for the five window-menu items, so item i and tab i carry the same text.
    static constexpr std::array<const char*, 5> kTabKeys = {
        "GeneralData", "MainAxData", "ExtAxData", "ExtKinData", "ServofileData"};
    for (int i = 0; i < 5; ++i) {
        LsrTab->setTabText(i, ToQt(T(kTabKeys[i])));
    }
    // Keys 2 and 3 stay disabled, as CreateControls left them.
    for (int i : {0, 1, 4, 5}) {
        StatKeyLSt[i]->setEnabled(true);
    }

    BtnMenu[0]->setText(ToQt(T("mnuFile")));
    mnusubfile[0]->setText(ToQt(MenuCaption(0, "mnuArchivExtAx")));
    mnusubfile[1]->setText(ToQt(MenuCaption(1, "mnuLoadExtAx")));
    mnusubfile[3]->setText(ToQt(MenuCaption(2, "Exit")));
    BtnMenu[1]->setText(ToQt(T("mnuWindow")));
    for (int i = 0; i < 5; ++i) {
        mnusubwindow[i]->setText(ToQt(MenuCaption(i, kTabKeys[i])));
    }
    BtnMenu[2]->setText(ToQt(T("mnuServoFile")));
    mnuSubServofile[0]->setText(ToQt(MenuCaption(0, "EditServoFile")));
    mnuSubServofile[1]->setText(ToQt(MenuCaption(1, "NewServoFile")));
    mnuSubServofile[2]->setText(ToQt(MenuCaption(2, "DeleteServoFile")));
    mnuSubServofile[4]->setText(ToQt(MenuCaption(3, "SaveServoFile")));
    BtnMenu[7]->setText(ToQt(T("mnuInfo")));
    mnuSubInfo[0]->setText(ToQt(MenuCaption(0, "Version")));
    BtnCmd[0]->setText(ToQt(T("Change")));
    BtnCmd[1]->setText(ToQt(T("Review")));
    BtnCmd[2]->setText(ToQt(T("Undo")));
    BtnCmd[4]->setText(ToQt(T("Redo")));
    mnuReview->setText(ToQt(T("ReviewChanges")));
    BtnCmd[5]->setText(ToQt(T("Save")));
    BtnCmd[6]->setText(ToQt(T("Exit")));

    // Fresh empty collections replace any left from an earlier pass, matching the read flags reset
    // above.
    g_colMainDataList = KeyedCollection();
    g_colMainAxesList = KeyedCollection();
    g_colExtAxesList = KeyedCollection();
    g_colExtKinList = KeyedCollection();
    g_colSFViewList = KeyedCollection();
    g_colSFChanges = KeyedCollection();
    g_colVarDefs = KeyedCollection();
    g_colMadaValues = KeyedCollection();
    g_colMadaChanges = KeyedCollection();

    g_sIniFile = m_options.sIniFile;
    // The ini file comes only from the start options; if it does not exist, the program ends.
    if (!FileExists(g_sIniFile)) {
        MsgBox(Paragraphs(T("FileNotFound") + ": " + g_sIniFile, T("TheToolWillBeClosed")),
               MsgButtons::OK, MsgIcon::Error);
        // Released here too, so that the controller is never left connected to a program
        // that has gone.
        DisconnectController();
        Ui().EndProgram();
    }
    // ReadIniValue takes no file name; this runs only after g_sIniFile has been set and checked.
    g_sLogFile = ResolveIniPath(ReadIniValue("FILES", "LogFile"));
    LoadPaths(m_options.sMadaDir);
}

bool ConfExtAx::AppIsActive() const {
    // True whenever any window of this application is active, not only this one. It is false while
    // another program has the focus.
    return QApplication::activeWindow() != nullptr;
}

// ---- window events -------------------------------------------------------------------------

void ConfExtAx::closeEvent(QCloseEvent* pEvent) {
    // Always ignored, so the window closes only through ExitProgram; while input is locked, a
    // close request does nothing.
    pEvent->ignore();
    // Like EXIT: not while the safety screen stands or an entry is still open.
    if (!g_bSafetyActive && !InputLocked()) {
        ExitProgram(true);
    }
}

void ConfExtAx::ShowProgress(double dMin, double dMax, double dValue) {
    const double dSpan = dMax - dMin;
    // For example, min 0, max 200 and value 50 give a share of 0.25 and a bar value of 250. A
    // value past max gives 1000, and an empty or reversed span gives 0.
    const double dShare = dSpan > 0 ? (dValue - dMin) / dSpan : 0;
    ProgressBar->setValue(static_cast<int>(std::clamp(dShare, 0.0, 1.0) * 1000));
    ProgressBar->show();
    // Draws at once instead of waiting for the event loop, so the bar moves even during a reading
    // that blocks it.
    ProgressBar->repaint();
}

void ConfExtAx::HideProgress() {
    ProgressBar->hide();
}

} // namespace morvane
