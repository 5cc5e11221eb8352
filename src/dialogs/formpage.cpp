/*
 * Sets up the two-column form of a settings page and puts bold headings between its rows.
 */
#include "dialogs/formpage.h"

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace velnora::FormPage {

QFormLayout *create(QWidget *page)
{
    auto *form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(8);
    form->setContentsMargins(18, 14, 18, 14);
    return form;
}

void addSection(QFormLayout *form, const QString &title)
{
    // The parent is the page that create built the layout on.
    auto *heading = new QLabel(title, form->parentWidget());
    // Its name ends in "Label": a heading names no field and takes no access key.
    heading->setObjectName(QStringLiteral("sectionLabel"));
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    // The rows are counted before the heading is added, so a heading that opens the form finds 0
    // and gets no space above.
    if (form->rowCount() > 0)
        heading->setContentsMargins(0, 10, 0, 0);
    // A row added as a single widget spans both columns.
    form->addRow(heading);
}

} // namespace velnora::FormPage
