#include "Accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <initializer_list>

#include "AccessibleInterfaces.h"
#include "Announcer.h"
#include "Report.h"

namespace qsez {

namespace {

// A combo box as Qt's own interface shows it (its list, then its text
// field), but named by its accessible name: on Linux Qt names a combo box
// after its text, so its label is never heard.
class NamedComboBox final : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QLineEdit* edit = box()->lineEdit();
        if (edit && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y)) return child(1);
        return nullptr;
    }

    // The focus sits on the box, which passes typing to its text field.
    QAccessibleInterface* focusChild() const override
    {
        return box()->isEditable() ? child(1) : nullptr;
    }

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Value) return box()->currentText();
        // Alt+Down opens the list; Down alone moves to the next item.
        if (which == QAccessible::Accelerator)
            return QKeySequence(Qt::ALT | Qt::Key_Down).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(which);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    // Qt's own, and the focus moved to the box.
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(object()); }
};

// The property of a field that names the label of its group.
constexpr char kGroupLabel[] = "qsezGroupLabel";

// The children a window shows assistive technology, as Qt finds them (its
// child widgets that are no windows), but a group's fields under the label
// that names the group.
QList<QWidget*> ChildrenShown(const QWidget* parent)
{
    QList<QWidget*> shown;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !GroupLabelOf(widget)) shown << widget;
    }
    return shown;
}

QList<QWidget*> GroupFields(const QWidget* label)
{
    QList<QWidget*> fields;
    if (!label->parentWidget()) return fields;
    for (QObject* child : label->parentWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && GroupLabelOf(widget) == label) fields << widget;
    }
    return fields;
}

// A widget whose children are the given list.
class WidgetWithChildren : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                      : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? static_cast<int>(Children().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
    }

    // The topmost: the child stacked last.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = childCount() - 1; i >= 0; --i) {
            QAccessibleInterface* found = child(i);
            if (found && found->rect().contains(x, y) && !found->state().invisible) return found;
        }
        return nullptr;
    }

protected:
    virtual QList<QWidget*> Children() const = 0;
};

// The main window: a window under its caption (Qt calls a plain top-level
// widget a "filler"), whose grouped fields are found under their groups.
class MainWindow final : public WidgetWithChildren {
public:
    explicit MainWindow(QWidget* form) : WidgetWithChildren(form, QAccessible::Window) {}

private:
    QList<QWidget*> Children() const override { return ChildrenShown(widget()); }
};

// A label that names a group of fields: the group, named by the label's
// text, whose children are the fields. A screen reader says the group's name
// once, when the focus comes into it, and each field by its own name.
class FieldGroup final : public WidgetWithChildren {
public:
    explicit FieldGroup(QLabel* label) : WidgetWithChildren(label, QAccessible::Grouping) {}

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return WidgetWithChildren::text(which);
    }

    // The label and its fields.
    QRect rect() const override
    {
        QRect all = WidgetWithChildren::rect();
        for (QWidget* field : GroupFields(widget()))
            all |= QRect(field->mapToGlobal(QPoint(0, 0)), field->size());
        return all;
    }

private:
    QList<QWidget*> Children() const override { return GroupFields(widget()); }
};

// The announcer: a notification whose name is its text.
class Notification final : public QAccessibleWidget {
public:
    explicit Notification(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}

    QString text(QAccessible::Text which) const override
    {
        if (which == QAccessible::Name) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(which);
    }
};

// A control of the main window, or the text field of its zodiac box; the
// dialogs it opens keep Qt's own interfaces.
bool InMainWindow(const QObject* object)
{
    const QObject* owner = object->parent();
    if (owner && qobject_cast<const QLineEdit*>(object) && qobject_cast<const QComboBox*>(owner))
        owner = owner->parent();
    return owner && owner->inherits("TForm1");
}

// Qt asks for each class of a widget, its own first, then its bases.
QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (className == QLatin1String("TForm1")) return new MainWindow(widget);
    if (!InMainWindow(object)) return nullptr;
    if (auto* announcer = qobject_cast<Announcer*>(object)) return new Notification(announcer);
    if (className == QLatin1String("QLabel") && !GroupFields(widget).isEmpty())
        return new FieldGroup(static_cast<QLabel*>(widget));
    if (className == QLatin1String("QLineEdit")) return NewLineEditInterface(static_cast<QLineEdit*>(widget));
    if (className == QLatin1String("QComboBox")) return new NamedComboBox(static_cast<QComboBox*>(widget));
    if (className == QLatin1String("QPlainTextEdit"))
        return NewReportInterface(static_cast<QPlainTextEdit*>(widget));
    return nullptr;
}

}  // namespace

QWidget* GroupLabelOf(const QWidget* field)
{
    return qobject_cast<QWidget*>(field->property(kGroupLabel).value<QObject*>());
}

// The label names a group of fields: the fields are found under the group,
// so each is heard by its own name and the group's name once, as the focus
// comes into the group. The label is no field's label.
static void NameGroup(QLabel& label, std::initializer_list<QWidget*> fields)
{
    for (QWidget* field : fields) field->setProperty(kGroupLabel, QVariant::fromValue<QObject*>(&label));
    // Qt keeps the first interface made for a widget, made perhaps when the
    // label's text was set: the label is asked again, and is a group now.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&label)));
}

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&InterfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void DescribeControls(const FormControls& c, const Report& report)
{
    // The label texts have no '&', so no shortcut comes with a buddy.
    c.nameLabel.setBuddy(&c.name);
    c.zodiacLabel.setBuddy(&c.zodiac);
    // "Date (mdy)" and "GMT (24 hms)" name groups of three fields, not the
    // first field of each.
    NameGroup(c.dateLabel, {&c.month, &c.day, &c.year});
    NameGroup(c.timeLabel, {&c.hour, &c.minute, &c.second});

    const QString date = QStringLiteral("Date, typed as month, day, year");
    const QString time = QStringLiteral("Time in GMT, 24-hour clock");
    const struct {
        QWidget& control;
        QString name;
        QString description;
    } described[] = {
        {c.name, QStringLiteral("Name or event"), QStringLiteral("Printed above the report")},
        {c.month, QStringLiteral("Month"), date},
        {c.day, QStringLiteral("Day"), date},
        {c.year, QStringLiteral("Year"), date},
        {c.hour, QStringLiteral("GMT hour"), time},
        {c.minute, QStringLiteral("GMT minute"), time},
        {c.second, QStringLiteral("GMT second"), time},
        {c.zodiac, QStringLiteral("Zodiac"),
         QStringLiteral("Tropical or Sidereal (Fagan/Bradley); a change recalculates the report")},
        {c.calculate, {}, QStringLiteral("Calculates the report for the typed date and time")},
        {c.print, {}, QStringLiteral("Prints the name, the date and the report")},
        {c.report, QStringLiteral("Report"), ReportDescription(report)},
    };
    for (const auto& d : described) {
        if (!d.name.isEmpty()) d.control.setAccessibleName(d.name);
        d.control.setAccessibleDescription(d.description);
    }
}

QString ReportDescription(const Report& report)
{
    const QString keys = QStringLiteral("Alt+R moves into the report and back.");
    if (report.Count() == 0 || report.Line(0).empty()) return QStringLiteral("No report. ") + keys;
    return QStringLiteral("%1, %2 lines. %3")
        .arg(QString::fromStdString(report.Line(0)))
        .arg(report.Count())
        .arg(keys);
}

}  // namespace qsez
