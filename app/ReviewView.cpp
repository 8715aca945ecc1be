/*
 * Shows the pending changes as a read-only seven-column table and, below it, the file lines a save
 * would rewrite, both rebuilt by Refresh from ReviewRows and PreviewSave. Each row keeps its
 * change's key in column 0 under Qt::UserRole, and WithdrawCurrent hands that key to
 * WithdrawChange and then calls Refresh. Keys reach keyPressEvent, which maps pendant codes and a
 * few plain keys to withdraw, move or close. Every other key goes on to QDialog. The constructor
 * builds the widgets, fills them once and leaves the focus on the table.
 */
#include "app/ReviewView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/Pendant.h"
#include "app/QtText.h"
#include "config/LanguageText.h"
#include "grids/ChangeHistory.h"
#include "save/ChangeReview.h"
#include "save/MadaSave.h"

namespace morvane {

namespace {

// These codes are compared with what PendantKeyCode returns for the pressed key, not with Qt key
// values.
constexpr int kCodeChange = 113; // CHANGE withdraws here
constexpr int kCodeExit = 119;
constexpr int kCodeNext = 132; // +TAB
constexpr int kCodePrevious = 133;

// Items are selectable but not editable, and the tooltip repeats the text so a value cut off by a
// narrow column can still be read; the table takes ownership through setItem.
QTableWidgetItem* Cell(const std::string& sText) {
    auto* pItem = new QTableWidgetItem(ToQt(sText));
    pItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    pItem->setToolTip(pItem->text());
    return pItem;
}

} // namespace

ReviewView::ReviewView(QWidget* pParent) : QDialog(pParent) {
    setObjectName("ReviewView");
    setWindowTitle("Morvane");
    setModal(true);
    resize(645, 485);
    // With no parent the dialog keeps the window system's placement; otherwise its top-left corner
    // lands on the parent's.
    if (pParent) {
        move(pParent->pos());
    }
    auto* pLayout = new QVBoxLayout(this);
    m_pTitle = new QLabel(ToQt(T("ReviewTitle")), this);
    m_pTitle->setStyleSheet("font-weight: bold");
    pLayout->addWidget(m_pTitle);

    m_pRows = new QTableWidget(this);
    m_pRows->setObjectName("ReviewRows");
    m_pRows->setColumnCount(7);
    m_pRows->setHorizontalHeaderLabels({ToQt(T("Variable")), ToQt(T("ReviewOld")),
                                        ToQt(T("ReviewNew")), ToQt(T("ReviewUnit")), "Min", "Max",
                                        ToQt(T("ReviewOrigin"))});
    m_pRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pRows->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pRows->verticalHeader()->setVisible(false);
    m_pRows->horizontalHeader()->setStretchLastSection(true);
    // The stretch factors 3 here and 2 for the lines pane give the table three fifths of the spare
    // height.
    pLayout->addWidget(m_pRows, 3);

    m_pLinesTitle = new QLabel(ToQt(T("ReviewLines")), this);
    pLayout->addWidget(m_pLinesTitle);
    m_pLines = new QPlainTextEdit(this);
    m_pLines->setObjectName("ReviewLines");
    m_pLines->setReadOnly(true);
    m_pLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The pane and both buttons refuse focus, so the table stays the focus widget and keys meant
    // for the review are not taken by them.
    m_pLines->setFocusPolicy(Qt::NoFocus);
    QFont mono("Monospace");
    mono.setStyleHint(QFont::TypeWriter);
    m_pLines->setFont(mono);
    pLayout->addWidget(m_pLines, 2);

    auto* pKeys = new QHBoxLayout;
    m_pWithdraw = new QPushButton(ToQt(T("ReviewWithdraw")), this);
    m_pWithdraw->setObjectName("ReviewWithdraw");
    m_pWithdraw->setFocusPolicy(Qt::NoFocus);
    m_pClose = new QPushButton(ToQt(T("ReviewClose")), this);
    m_pClose->setObjectName("ReviewClose");
    m_pClose->setFocusPolicy(Qt::NoFocus);
    pKeys->addWidget(m_pWithdraw);
    pKeys->addStretch();
    pKeys->addWidget(m_pClose);
    pLayout->addLayout(pKeys);
    connect(m_pWithdraw, &QPushButton::clicked, this, [this] { WithdrawCurrent(); });
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);

    Refresh();
    m_pRows->setFocus();
}

void ReviewView::Refresh() {
    // currentRow is -1 when no cell is current, so the start counts as row 0.
    const int nCurrent = std::max(0, m_pRows->currentRow());
    const std::vector<ReviewRow> rows = ReviewRows();
    m_pRows->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ReviewRow& row = rows[static_cast<std::size_t>(r)];
        const std::string values[] = {
            row.sFileKey,          row.sOld, row.sNew, row.sUnit, row.sMin, row.sMax,
            OriginText(row.origin)};
        for (int c = 0; c < 7; ++c) {
            m_pRows->setItem(r, c, Cell(values[c]));
        }
        // Column 0 shows sFileKey, but withdrawing needs sKey, so sKey is stored invisibly on the
        // same item.
        m_pRows->item(r, 0)->setData(Qt::UserRole, ToQt(row.sKey));
    }
    m_pRows->resizeColumnsToContents();
    if (!rows.empty()) {
        // The old row is kept and clamped to the new last row: with row 4 current and only 4 rows
        // left after a withdrawal, min(4, 3) selects row 3.
        m_pRows->setCurrentCell(std::min(nCurrent, static_cast<int>(rows.size()) - 1), 0);
    }
    // An empty list disables the button; keys still reach WithdrawCurrent, which returns at once
    // because currentRow is then -1.
    m_pWithdraw->setEnabled(!rows.empty());

    QString sLines;
    for (const LinePreview& line : PreviewSave()) {
        // Each change becomes three lines: the line number, "- " with the old text and "+ " with
        // the new, e.g. "12", "- old", "+ new".
        sLines += QString("%1\n- %2\n+ %3\n").arg(line.nLine).arg(ToQt(line.sOld), ToQt(line.sNew));
    }
    m_pLines->setPlainText(sLines.isEmpty() ? ToQt(T("NothingChanged")) : sLines);
}

void ReviewView::WithdrawCurrent() {
    const int r = m_pRows->currentRow();
    // Nothing is withdrawn when no row is current or the row has no item.
    if (r < 0 || !m_pRows->item(r, 0)) {
        return;
    }
    WithdrawChange(FromQt(m_pRows->item(r, 0)->data(Qt::UserRole).toString()));
    // Refresh rebuilds both lists and keeps the same row index, so the row that followed the
    // withdrawn one becomes current.
    Refresh();
}

void ReviewView::MoveRow(int nStep) {
    // The move does not wrap: stepping back from row 0 or forward from the last row leaves the
    // current row as it is.
    const int nRow = m_pRows->currentRow() + nStep;
    if (nRow >= 0 && nRow < m_pRows->rowCount()) {
        m_pRows->setCurrentCell(nRow, 0);
    }
}

void ReviewView::keyPressEvent(QKeyEvent* pEvent) {
    const int nCode = PendantKeyCode(pEvent->key());
    const int nKey = pEvent->key();
    // Both the pendant code and the plain Qt key are tested, so a keyboard and the pendant work
    // alike.
    if (nCode == kCodeChange || nKey == Qt::Key_Delete) {
        WithdrawCurrent();
    } else if (nCode == kCodeNext) {
        MoveRow(1);
    } else if (nCode == kCodePrevious) {
        MoveRow(-1);
    } else if (nCode == kCodeExit || nKey == Qt::Key_Escape || nKey == Qt::Key_Return ||
               nKey == Qt::Key_Enter) {
        accept();
    } else {
        // Keys not handled above get QDialog's default handling.
        QDialog::keyPressEvent(pEvent);
    }
}

} // namespace morvane
