// A field's text that is not an integer, with the field it came from. The
// default error box shows the same text as for any conversion failure;
// assistive technology also learns which field it is about, and the focus
// goes back to that field once the box is closed (Application::ShowFailure).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "FieldConversion.h"

namespace qsez {

class FieldFailure : public ConversionError {
public:
    FieldFailure(const ConversionError& failure, QWidget* field)
        : ConversionError(failure), field_(field), name_(field ? field->accessibleName() : QString())
    {
    }

    QWidget* Field() const { return field_; }

    // For assistive technology: "The field Year is empty." or "The field
    // Year is not an integer."
    QString Subject() const;

private:
    QPointer<QWidget> field_;
    QString name_;
};

}  // namespace qsez
