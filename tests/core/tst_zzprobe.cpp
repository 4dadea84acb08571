/*
 * Checks only that a default-constructed ZzProbe reports a meta-object.
 */
#include "core/zzprobe.h"
#include "testsupport.h"
class T: public QObject{Q_OBJECT private slots: void a(){ZzProbe p; QVERIFY(p.metaObject());}};
VASOMER_TEST_GUILESS_MAIN(T)
#include "tst_zzprobe.moc"
