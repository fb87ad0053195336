#include "mainwindowhooks.h"

#include <QMdiSubWindow>

int windowTag(const QWidget* window)
{
    if (!window)
        return 0;
    QVariant tag = window->property(kWindowTagProperty);
    if (!tag.isValid())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(window); sub && sub->widget())
            tag = sub->widget()->property(kWindowTagProperty);
    return tag.isValid() ? tag.toInt() : 0;
}
