#pragma once

class QFormLayout;
class QString;
class QWidget;

namespace velnora::FormPage {

// A settings page laid out as a form: labels on the left, fields at their own width (a number
// needs no 700 pixels), rows grouped under headings, with room around the page.
QFormLayout *create(QWidget *page);
// A heading over the rows added after it; space above it unless it is the first row.
void addSection(QFormLayout *form, const QString &title);

} // namespace velnora::FormPage
