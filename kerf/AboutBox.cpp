#include "AboutBox.h"

#include "slice/Companions.h"
#include "widgets/UrlLabel.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

namespace kerf {

namespace {

const char* const kSecondSite = "www.zt-logiciels.example";
const char* const kMailAddress = "kerf@zt-logiciels.example";

// A file falling apart into numbered slices, drawn rather than shipped as a picture.
QPixmap aboutPicture(QSize size) {
    QPixmap picture(size);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0, 40, 120));
    sky.setColorAt(1, QColor(90, 150, 220));
    p.fillRect(picture.rect(), sky);

    const int w = size.width();
    for (int i = 0; i < 4; ++i) {
        const QRectF slice(18 + i * 6, 24 + i * 38, w - 48, 30);
        p.setPen(QPen(QColor(20, 30, 60), 1));
        p.setBrush(QColor(250, 250, 240 - i * 30));
        p.drawRoundedRect(slice, 3, 3);
        p.setPen(QColor(20, 30, 60));
        p.setFont(QFont("Arial", 9, QFont::Bold));
        p.drawText(slice, Qt::AlignCenter, QStringLiteral(".k0%1").arg(i + 1));
    }
    p.setPen(QPen(QColor(255, 255, 255), 2, Qt::DashLine));
    p.drawLine(8, 186, w - 8, 186);
    p.setPen(Qt::white);
    p.setFont(QFont("Arial", 22, QFont::Bold));
    p.drawText(QRect(0, 190, w, 36), Qt::AlignCenter, QStringLiteral("Kerf"));
    return picture;
}

widgets::UrlLabel* link(QWidget* parent, const char* name, const QString& caption, const QString& url,
                        const QRect& geometry) {
    auto* label = new widgets::UrlLabel(parent);
    label->setObjectName(name);
    label->setText(caption);
    label->setUrl(url);
    label->setGeometry(geometry);
    return label;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutBox");
    setWindowTitle("A propos");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(323, 250);
    setFont(QFont("Arial", 8));

    auto* pictureFrame = new QFrame(this);
    pictureFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pictureFrame->setGeometry(8, 8, 121, 235);
    auto* programIcon = new QLabel(pictureFrame);
    programIcon->setObjectName("programIcon");
    programIcon->setGeometry(2, 2, 117, 231);
    programIcon->setPixmap(aboutPicture(QSize(117, 231)));

    auto* titlePanel = new QFrame(this);
    titlePanel->setObjectName("titlePanel");
    titlePanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    titlePanel->setLineWidth(2);
    titlePanel->setGeometry(137, 8, 178, 86);

    auto* productName = new QLabel("KErf V1.80 B3", titlePanel);
    productName->setObjectName("productName");
    productName->setFont(QFont("Arial", 12, QFont::Bold));
    productName->setGeometry(8, 6, 162, 24);

    auto* rule = new QFrame(titlePanel);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(8, 32, 162, 2);

    auto* copyright = new QLabel("Découpe et reconstitution", titlePanel);
    copyright->setObjectName("copyright");
    copyright->setFont(QFont("Arial", 9));
    copyright->setGeometry(8, 40, 162, 18);
    auto* comments = new QLabel("de fichiers, logiciel gratuit", titlePanel);
    comments->setObjectName("comments");
    comments->setFont(QFont("Arial", 9));
    comments->setGeometry(8, 60, 162, 18);

    auto* contactGroup = new QGroupBox("Me contacter", this);
    contactGroup->setObjectName("contactGroup");
    contactGroup->setGeometry(137, 100, 178, 106);

    const QString site = QString::fromUtf8(slice::kMakerSite);
    const QString second = QString::fromUtf8(kSecondSite);
    const QString mail = QString::fromUtf8(kMailAddress);
    link(contactGroup, "siteLink", site, QUrl::fromUserInput(site).toString(), QRect(8, 24, 140, 18));
    link(contactGroup, "secondSiteLink", second, QUrl::fromUserInput(second).toString(),
         QRect(8, 56, 140, 18));
    // The subject is the program's title followed by a space.
    link(contactGroup, "mailLink", mail,
         QStringLiteral("mailto:") + mail + QStringLiteral("?subject=Kerf%20"), QRect(8, 84, 162, 18));

    auto* orLabel = new QLabel("Ou", contactGroup);
    orLabel->setObjectName("orLabel");
    orLabel->setGeometry(152, 40, 20, 18);

    auto* okButton = new QPushButton("OK", this);
    okButton->setObjectName("okButton");
    okButton->setGeometry(240, 216, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace kerf
