"""The seven shifts of the week: level parameters in file order, each with
the comment that explains it in the levels file."""

DAYS = ["Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar"]
CABIN_SCENES = ["cabinArea1", "cabinArea2", "cabinArea3", "cabinArea4a",
                "cabinArea5", "cabinArea6a", "cabinArea7a"]

# name, comment
PARAMETERS = [
    ("ld", "Seviye süresi (dakika)"),
    ("ccao", "Açılışta gelen müşteri sayısı"),
    ("cefao", "Açılışta müşteri giriş aralığı (saniye; null: 2 saniye)"),
    ("f", "Sonraki müşterilerin giriş aralığı (saniye)"),
    ("hbed", "Her kalp atışında azalan enerji"),
    ("ecc", "Beklenen müşteri sayısı"),
    ("ltmn", "Müşterinin mağazada kalma süresi, en az (saniye)"),
    ("ltmx", "Müşterinin mağazada kalma süresi, en çok (saniye)"),
    ("mcs", "Geçmek için gereken en düşük müşteri memnuniyeti (%)"),
    ("mst", "Geçmek için gereken en düşük mağaza düzeni (%)"),
    ("lfcs", "Müşteri memnuniyeti başarısızlık eşiği (%)"),
    ("lfst", "Mağaza düzeni başarısızlık eşiği (%)"),
    ("wtcs", "Müdürün müşteri memnuniyeti uyarı noktası (%)"),
    ("wtst", "Müdürün mağaza düzeni uyarı noktası (%)"),
    ("idmn", "Ana etkileşimlerin en düşük zorluğu"),
    ("idmx", "Ana etkileşimlerin en yüksek zorluğu"),
    ("ir", "Müşteriye ana etkileşim verilme olasılığı (0-1)"),
    ("ismmn", "Başlangıç memnuniyet çarpanı, en az"),
    ("ismmx", "Başlangıç memnuniyet çarpanı, en çok"),
    ("st", "Özel görev: 0 yok, 1 etiket değiştirme, 2 ürün transferi"),
    ("stamn", "Özel görevin başlama aralığı, başı (% süre)"),
    ("stamx", "Özel görevin başlama aralığı, sonu (% süre)"),
    ("stcount", "Özel görevdeki ürün sayısı"),
    ("steng", "Özel görev enerji ödülü"),
    ("stsat", "Özel görev memnuniyet ödülü"),
    ("stcumsat", "Özel görev toplam memnuniyet ödülü"),
    ("madg", "İzin verilen en fazla dağınık ürün"),
    ("slp", "Başlangıç hizmet seviyesi puanı"),
    ("slc", "Başlangıç hizmet seviyesi toplamı"),
    ("ceslm", "Düzenin hizmet seviyesine etkisi"),
    ("slcounter", "Başlangıç hizmet seviyesi sayacı"),
    ("rummagingDelay", "Müşterinin raf karıştırma süresi"),
    ("cabinDelay", "Müşterinin kabinde kalma süresi"),
    ("makeamess", "Dağıtma olasılığı"),
    ("pickitem", "Ürün alma olasılığı"),
    ("makedecision", "Karar verme olasılığı"),
    ("levelLayouts", "Mağaza sahneleri"),
    ("cabinLayouts", "Kabin alanı sahneleri"),
    ("music", "Seviye müziği"),
]

# One column per level; every shift is a little busier than the one before.
_TABLE = {
    "ld":        ["4", "4", "5", "5", "6", "6", "7"],
    "ccao":      ["1", "2", "2", "3", "3", "4", "4"],
    "cefao":     ["null", "1.5", "1.5", "2", "2", "1.5", "1.5"],
    "f":         ["28", "26", "24", "22", "20", "18", "16"],
    "hbed":      ["1", "1", "1", "1.5", "1.5", "2", "2"],
    "ecc":       ["8", "9", "12", "14", "17", "20", "24"],
    "ltmn":      ["90", "90", "100", "100", "110", "110", "120"],
    "ltmx":      ["120", "120", "140", "140", "150", "150", "160"],
    "mcs":       ["68", "68", "70", "70", "72", "74", "75"],
    "mst":       ["80", "80", "78", "78", "76", "76", "75"],
    "lfcs":      ["48", "48", "50", "50", "52", "54", "55"],
    "lfst":      ["45", "45", "45", "48", "48", "50", "50"],
    "wtcs":      ["68", "68", "70", "70", "72", "74", "75"],
    "wtst":      ["75", "75", "75", "76", "76", "76", "75"],
    "idmn":      ["1", "1", "1", "1", "2", "2", "2"],
    "idmx":      ["2", "2", "2", "3", "3", "3", "3"],
    "ir":        ["0.7", "0.7", "0.75", "0.75", "0.8", "0.85", "0.9"],
    "ismmn":     ["1", "1", "1", "1", "1", "1", "1"],
    "ismmx":     ["1", "1", "1", "1", "1", "1", "1"],
    "st":        ["0", "1", "2", "1", "2", "1", "2"],
    "stamn":     ["10", "10", "15", "15", "20", "20", "20"],
    "stamx":     ["50", "50", "50", "55", "55", "60", "60"],
    "stcount":   ["25", "5", "5", "6", "6", "8", "8"],
    "steng":     ["40", "20", "20", "25", "25", "30", "30"],
    "stsat":     ["40", "50", "50", "55", "55", "60", "60"],
    "stcumsat":  ["40", "50", "50", "55", "55", "60", "60"],
    "madg":      ["25", "25", "28", "28", "30", "32", "35"],
    "slp":       ["340", "340", "350", "350", "360", "370", "375"],
    "slc":       ["500", "500", "500", "500", "500", "500", "500"],
    "ceslm":     [".1", ".1", ".1", ".12", ".12", ".15", ".15"],
    "slcounter": ["10", "10", "10", "10", "10", "10", "10"],
    "rummagingDelay": ["8"] * 7,
    "cabinDelay": ["8"] * 7,
    "makeamess": [".55", ".55", ".55", ".6", ".6", ".6", ".65"],
    "pickitem":  [".35", ".35", ".35", ".3", ".3", ".3", ".25"],
    "makedecision": [".10"] * 7,
    "levelLayouts": ["level%d" % n for n in range(1, 8)],
    "cabinLayouts": CABIN_SCENES,
    "music": ["level%d" % n for n in range(1, 8)],
}


def levels():
    """Rows: (attributes, [(parameter, value, comment)])."""
    rows = []
    for i, day in enumerate(DAYS):
        attrs = [("title", day), ("satisfaction", "0"), ("cleanliness", "0"),
                 ("locked", "false" if i == 0 else "true"), ("name", "level%d" % (i + 1))]
        params = [(name, _TABLE[name][i], comment) for name, comment in PARAMETERS]
        rows.append((attrs, params))
    return rows
