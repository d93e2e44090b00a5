/*
 * Words the failure's subject from what the field holds when asked, not when the conversion
 * failed.
 */
#include "FieldFailure.h"

#include <QLineEdit>

namespace qsez {

QString FieldFailure::Subject() const
{
    // A field deleted since then leaves a null edit, which reads as "is not an integer".
    const auto* edit = qobject_cast<const QLineEdit*>(field_.data());
    const bool empty = edit && edit->text().isEmpty();
    return QStringLiteral("The field %1 %2.").arg(name_, empty ? QStringLiteral("is empty")
                                                                : QStringLiteral("is not an integer"));
}

}  // namespace qsez
