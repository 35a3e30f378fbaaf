"""Hand-written Turkish content: captions, manager messages, achievements,
procedures, customer interactions and the voice lines.

Everything here is data; gen_content.py turns it into the XML files under
content/datas and the voice list content/voices.txt.
"""

# --------------------------------------------------------------------------
# Interface captions (Language table), in file order.
# --------------------------------------------------------------------------
LANGUAGE = [
    ("Title_Login", "GİRİŞ"),
    ("Title_Statistics", "İSTATİSTİKLER"),
    ("Title_Levels", "SEVİYELER"),
    ("Title_Help", "YARDIM"),
    ("Title_Settings", "AYARLAR"),
    ("Title_SpecialTask1", "ETİKET DEĞİŞTİRME"),
    ("Title_SpecialTask2", "ÜRÜN TRANSFERİ"),
    ("Title_Procedure_NameAndSteps", "Ürün Değişimi: {0} Adım"),
    ("Capt_CurrentLevel", "Mevcut Seviye"),
    ("Capt_Score", "Puan"),
    ("Capt_XP", "Deneyim"),
    ("Capt_CustSat", "Hizmet Seviyesi"),
    ("Capt_Cleanliness", "Düzenlilik"),
    ("Capt_Rank", "Sıra"),
    ("Capt_UserName", "KULLANICI ADI"),
    ("Capt_Password", "ŞİFRE"),
    ("Capt_XPLevel1", "GAYRETLİ"),
    ("Capt_XPLevel2", "ÇALIŞKAN"),
    ("Capt_XPLevel3", "USTA"),
    ("Capt_XPLevel4", "ÜSTAD"),
    ("Capt_SpecialTask0", "YOK"),
    ("Capt_SpecialTask1", "Etiket Değiştirme"),
    ("Capt_SpecialTask2", "Ürün Transferi"),
    ("Capt_PickedUp", "ALINDI"),
    ("Capt_Labeling", "ETIKET..."),
    ("Capt_Transfering", "TRANSFER..."),
    ("Capt_Ready", "HAZIR"),
    ("Capt_Folding", "KATLANIYOR"),
    ("Capt_Folded", "KATLI"),
    ("Capt_Placing", "KALDIRILIYOR"),
    ("Capt_Placed", "KALDIRILDI"),
    # The backslash-n stays two characters in the file; its reader turns it
    # into a line break.
    ("Text_OutOfEnergy", "Hiç halim kalmadı!!! \\n Birşeyler yemeliyim"),
    ("Text_EOL_Msg_SpCp",
     "Müşteri hizmetlerine, mağazanın düzenine ve temizliğine gösterdiğin özen için çok teşekkürler!"),
    ("Text_EOL_Msg_SpCn",
     "Müşteri hizmetlerine gösterdiğin özen için teşekkürler!"),
    ("Text_EOL_Msg_SnCp",
     "Mağazanın düzenine ve temizliğine gösterdiğin özen için teşekkürler!"),
    ("Text_EOL_Msg_SnPn",
     "Unutma: müşteri hizmetleri de mağazanın düzeni ve temizliği de özen ister. Bir sonraki vardiyada daha iyisini yapabiliriz."),
    ("Err_Login", "Hatalı Kullanıcı Adı / Şifre"),
    ("Err_LoginUnknown", "Tanımlanamayan Hata"),
]

# --------------------------------------------------------------------------
# Store manager messages, in file order: name, visual, caption, effects,
# sound effect (the last one reaches no field; it documents the intent).
# --------------------------------------------------------------------------
_WARN = {"xp": 1, "energy": -5, "mood": -10, "smile": -10}
_FOLLOWUP = {"xp": 2, "energy": -5, "mood": -10, "smile": -10}
_APPROVE = {"xp": 4, "energy": 10, "mood": 10, "smile": 10}
_ALLWELL = {"xp": 8, "energy": 20, "mood": 20, "smile": 20}

MANAGER_WARNINGS = [
    ("satisfactionWarning", "warning_right",
     "Hizmet seviyemiz düşmeye başladı. Müşterilerle biraz daha ilgilenelim, yardım isteyen kimse beklemesin.",
     _WARN, "InteractionMissed"),
    ("satisfactionFail", "warning_right",
     "Hizmet seviyemiz kritik derecede düşük! Müşterileri memnun ettikçe seviyemiz yeniden yükselir.",
     _WARN, "InteractionMissed"),
    ("cleanlinessWarning", "warning_right",
     "Mağaza dağılmaya başladı. Müşterilerimiz aradıklarını kolayca bulsun diye rafları toparlayalım.",
     _WARN, "InteractionMissed"),
    ("cleanlinessFail", "warning_right",
     "Mağaza çok dağınık! Müşteriler ürünleri bulamıyor, ortalığı hemen toparlamalıyız.",
     _WARN, "InteractionMissed"),
    ("satisfactionApprove", "inform1_right",
     "Müşterilerle çok güzel ilgileniyorsun, teşekkürler! Ama mağazanın düzenini de unutmayalım.",
     _APPROVE, "ScoreCounter"),
    ("cleanlinessApprove", "warning_right",
     "Raflar pırıl pırıl, eline sağlık! Yine de hizmet seviyemiz düşük, müşterilere daha çok yardımcı olalım.",
     _APPROVE, "ScoreCounter"),
    ("alarmWarning", "warning_right",
     "Çıkıştaki alarm çaldı ama kimse kontrol etmedi. Müşterimiz kapıda bekledi ve sonunda çekip gitti.",
     _FOLLOWUP, "GateAlarm"),
    ("cabinWarning", "warning_right",
     "Kabinden çıkan müşterimiz seni aradı ama bulamadı. Kabine gönderdiğin müşterileri takip etmeyi unutma.",
     _FOLLOWUP, "InteractionMissed"),
    ("specialTaskLabeling", "inform1_right", "", {}, "PopUp"),
    ("specialTaskTransfer", "inform1_right", "", {}, "PopUp"),
    ("endGameFail", "warning_right", "", {}, ""),
    ("endGameSuccess", "approve_right", "", {}, ""),
    ("smileLow", "warning_right",
     "Gülümsemeyi unutma! Güler yüz, müşterilerimizin kendini iyi hissetmesini sağlar.",
     {}, ""),
    ("allWellApprove", "approve_right",
     "Harika gidiyorsun! Hem müşterilerimizle hem de mağazanın düzeniyle çok iyi ilgileniyorsun.",
     _ALLWELL, "ScoreCounter"),
]

# --------------------------------------------------------------------------
# Customer face states (emotionId, name, lips, eyes, eye balls, eye brows).
# --------------------------------------------------------------------------
EMOTIONS = [
    (1, "Neutral", "Neutral", "Neutral", "Neutral", "Neutral"),
    (2, "Neutral_with_slight_smile", "Neutral", "Happy", "Happy", "Happy"),
    (3, "Happy_neutral", "HappyTeeth", "Neutral", "Neutral", "Neutral"),
    (4, "Happy", "HappyTeeth", "Happy", "Happy", "Happy"),
    (5, "Happy_with_big_smile", "HappyTeeth", "Happy", "Happy", "Happy"),
    (6, "Patient", "Neutral", "Impatient", "Impatient", "Impatient"),
    (7, "Patient_with_big_smile", "HappyTeeth", "Impatient", "Impatient", "Impatient"),
    (8, "Impatient", "Impatient", "Impatient", "Impatient", "Impatient"),
    (9, "Making_a_request", "Impatient", "Neutral", "Neutral", "Neutral"),
    (10, "Sarcastic", "HappyTeeth", "Impatient", "Impatient", "Impatient"),
    (11, "Question_negative", "Neutral", "Happy", "Happy", "Surprized"),
    (12, "Question_happy", "HappyTeeth", "Happy", "Happy", "Surprized"),
    (13, "Angry", "Impatient", "Impatient", "Impatient", "Angry"),
    (14, "Bored", "Impatient", "Impatient", "Impatient", "Surprized"),
]

# --------------------------------------------------------------------------
# Achievements, in id order: code, active, category, title, description,
# criteria. "wlcm-3sec" has two rows so that it can be earned twice.
# --------------------------------------------------------------------------
ACHIEVEMENTS = [
    ("lev-1-complete", "1", "level", "Pazartesi Tamam", "Pazartesi vardiyasını başarıyla tamamladın.", "Pazartesi seviyesini geç"),
    ("lev-2-complete", "1", "level", "Salı Tamam", "Salı vardiyasını başarıyla tamamladın.", "Salı seviyesini geç"),
    ("lev-3-complete", "1", "level", "Çarşamba Tamam", "Çarşamba vardiyasını başarıyla tamamladın.", "Çarşamba seviyesini geç"),
    ("lev-4-complete", "1", "level", "Perşembe Tamam", "Perşembe vardiyasını başarıyla tamamladın.", "Perşembe seviyesini geç"),
    ("lev-5-complete", "1", "level", "Cuma Tamam", "Cuma vardiyasını başarıyla tamamladın.", "Cuma seviyesini geç"),
    ("lev-6-complete", "1", "level", "Cumartesi Tamam", "Haftanın en yoğun günlerinden birini atlattın.", "Cumartesi seviyesini geç"),
    ("lev-7-complete", "1", "level", "Pazar Tamam", "Bütün haftayı başarıyla tamamladın!", "Pazar seviyesini geç"),
    ("sat-levelstar-3", "1", "satisfaction", "Memnun Müşteriler", "Bir seviyeyi en az 3 hizmet yıldızıyla geçtin.", "3 hizmet yıldızı"),
    ("sat-levelstar-4", "1", "satisfaction", "Mutlu Müşteriler", "Bir seviyeyi en az 4 hizmet yıldızıyla geçtin.", "4 hizmet yıldızı"),
    ("sat-levelstar-5", "1", "satisfaction", "Hayran Müşteriler", "Bir seviyeyi 5 hizmet yıldızıyla geçtin.", "5 hizmet yıldızı"),
    ("sat-cumulative-15", "1", "satisfaction", "15 Yıldız", "Tüm seviyelerde toplam 15 hizmet yıldızı topladın.", "Toplam 15 hizmet yıldızı"),
    ("sat-cumulative-20", "1", "satisfaction", "20 Yıldız", "Tüm seviyelerde toplam 20 hizmet yıldızı topladın.", "Toplam 20 hizmet yıldızı"),
    ("sat-cumulative-25", "1", "satisfaction", "25 Yıldız", "Tüm seviyelerde toplam 25 hizmet yıldızı topladın.", "Toplam 25 hizmet yıldızı"),
    ("sat-cumulative-30", "1", "satisfaction", "30 Yıldız", "Tüm seviyelerde toplam 30 hizmet yıldızı topladın.", "Toplam 30 hizmet yıldızı"),
    ("sat-cumulative-35", "1", "satisfaction", "35 Yıldız", "Tüm seviyelerde hizmet yıldızlarının hepsini topladın.", "Toplam 35 hizmet yıldızı"),
    ("fullstars", "1", "stars", "Kusursuz Hafta", "Yedi seviyenin hepsinde hem hizmet hem düzen için beşer yıldız aldın.", "Bütün yıldızlar"),
    ("task-label", "1", "task", "Etiket Ustası", "Etiket değiştirme görevini tamamladın.", "Etiket görevini bitir"),
    ("task-transfer", "1", "task", "Transfer Ustası", "Ürün transferi görevini tamamladın.", "Transfer görevini bitir"),
    ("wlcm-3sec", "1", "welcome", "Hoş Geldiniz!", "Bir müşteriyi mağazaya girdikten hemen sonra karşıladın.", "Müşteriyi 6 saniye içinde karşıla"),
    ("wlcm-3sec", "1", "welcome", "Yine Hoş Geldiniz!", "Bir müşteriyi daha mağazaya girer girmez karşıladın.", "Müşteriyi 6 saniye içinde yeniden karşıla"),
    ("wlcm-7sec", "1", "welcome", "Güler Yüzlü Karşılama", "Bir müşteriyi mağazaya girdikten kısa süre sonra karşıladın.", "Müşteriyi 10 saniye içinde karşıla"),
    ("sat-inarow-3", "0", "satisfaction", "Üç Mutlu Müşteri", "Art arda üç müşteriyi memnun ettin.", "Art arda 3 memnun müşteri"),
    ("sat-inarow-5", "0", "satisfaction", "Beş Mutlu Müşteri", "Art arda beş müşteriyi memnun ettin.", "Art arda 5 memnun müşteri"),
    ("sat-inarow-10", "0", "satisfaction", "On Mutlu Müşteri", "Art arda on müşteriyi memnun ettin.", "Art arda 10 memnun müşteri"),
    ("sat-inarow-20", "0", "satisfaction", "Yirmi Mutlu Müşteri", "Art arda yirmi müşteriyi memnun ettin.", "Art arda 20 memnun müşteri"),
    ("inv-10secx2", "0", "inventory", "Hızlı Eller", "İki ürünü on saniye içinde yerine kaldırdın.", "10 saniyede 2 ürün"),
    ("inv-15secx3", "0", "inventory", "Düzen Meraklısı", "Üç ürünü on beş saniye içinde yerine kaldırdın.", "15 saniyede 3 ürün"),
    ("inv-20secx4", "0", "inventory", "Toparlama Şampiyonu", "Dört ürünü yirmi saniye içinde yerine kaldırdın.", "20 saniyede 4 ürün"),
]

# --------------------------------------------------------------------------
# Procedure game: actions, procedures and their ordered actions.
# --------------------------------------------------------------------------
PROC_ACTIONS = [
    (1, "Müşteriyi güler yüzle karşıla ve değişim isteğini dinle"),
    (2, "Ürünün etiketini ve hasarsız olduğunu kontrol et"),
    (3, "Müşterinin istediği yeni bedeni ya da ürünü bul"),
    (4, "Fişi kontrol et ve kasada değişim işlemini yap"),
    (5, "Ürünün mağazamızdan alındığını barkoddan doğrula"),
    (6, "Güncel satış fiyatını kontrol et ve müşteriye bilgi ver"),
    (7, "Kasada fişsiz değişim işlemini yap ve yeni fişi ver"),
]

PROCEDURES = [
    (1, "exchangeWithReceipt", "Fişli Değişim",
     "Müşteri fişiyle birlikte aldığı kazağı bir beden büyüğüyle değiştirmek istiyor. Yapılması gerekenleri doğru sıraya koy."),
    (2, "exchangeWithoutReceipt", "Fişsiz Değişim",
     "Müşteri hediye gelen gömleği değiştirmek istiyor ama fişi yok. Fişsiz değişimin adımlarını doğru sıraya koy."),
]

PROC_STEPS = {1: [1, 2, 3, 4], 2: [1, 2, 3, 5, 6, 7]}

# --------------------------------------------------------------------------
# Customer interactions.
#
# Effects objects use the six measures score, xp, satisfaction, energy,
# mood and smile.
# --------------------------------------------------------------------------


def fx(score, xp, satisfaction, energy=0, mood=0, smile=0):
    return {"score": score, "xp": xp, "satisfaction": satisfaction,
            "energy": energy, "mood": mood, "smile": smile}


GOOD = fx(100, 3, 3, 2, 0, 0)
FAIR = fx(60, 2, 1, 1, 0, 0)
POOR = fx(20, 1, 0, 0, -2, 0)
BAD = fx(0, 1, -3, -2, -5, -5)
SMILE_LOW = fx(50, 1, 1, 0, 0, 0)

WELCOME_LIFE = {"minDelay": "10", "maxDelay": "10",
                "repercussion": {"satisfaction": -1}, "followup": ""}

# interactionId, name, first step, type, enabled, difficulty, trigger,
# trigger parameters, lifetime
INTERACTIONS = [
    (1, "Interaction01", 100, "Welcome", "Y", "1", "Initial",
     {"effects": {"satisfaction": 0}}, WELCOME_LIFE),
    (2, "Interaction02", 110, "Welcome", "Y", "1", "Initial",
     {"effects": {"satisfaction": 0}}, WELCOME_LIFE),
    (3, "Interaction03", 120, "Welcome", "Y", "1", "Initial",
     {"effects": {"satisfaction": 0}}, WELCOME_LIFE),
    (4, "Interaction04", 200, "Notice", "Y", "1", "TimeTrigger",
     {"minDelay": 5, "maxDelay": 10},
     {"minDelay": "20", "maxDelay": "30", "followup": ""}),
    (5, "Interaction05", 210, "Notice", "Y", "1", "TimeTrigger",
     {"minDelay": "8", "maxDelay": "15", "effects": {"satisfaction": 0}},
     {"minDelay": "20", "maxDelay": "30", "followup": ""}),
    (10, "Interaction10", 1000, "Main", "Y", "1", "TimeTrigger",
     {"minDelay": "30", "maxDelay": "60", "effects": {"mood": 1}},
     {"minDelay": "20", "maxDelay": "20", "repercussion": {"satisfaction": -1}, "followup": ""}),
    (11, "Interaction11", 1100, "Main2", "Y", "1", "LocationTrigger",
     {"minDelay": "", "maxDelay": "", "activity": "exitingStore", "where": "storeEntry",
      "soundFX": "GateAlarm", "action": {"Idle": [15]}, "effects": {"satisfaction": -40}},
     {"minDelay": "15", "maxDelay": "15", "repercussion": {"satisfaction": -3}, "followup": "alarmWarning"}),
    (12, "Interaction12", 1200, "Sub", "Y", "", "LocationTrigger",
     {"minDelay": "", "maxDelay": "", "activity": "left", "where": "cabinContainer",
      "voice": "E04_A01", "action": {"Idle": [15]}},
     {"minDelay": "15", "maxDelay": "15", "repercussion": {"satisfaction": -3}, "followup": "cabinWarning"}),
    (13, "Interaction13", 1300, "Main", "Y", "2", "LocationTrigger",
     {"minDelay": "", "maxDelay": "", "activity": "visited", "where": "garmentContainer",
      "voice": "callForHelp1", "effects": {"satisfaction": 0}},
     {"minDelay": "20", "maxDelay": "30", "repercussion": {"satisfaction": -1}, "followup": ""}),
    (14, "Interaction14", 1400, "Main", "Y", "1", "LocationTrigger",
     {"minDelay": "", "maxDelay": "", "activity": "enteringStore", "effects": {"satisfaction": 0}},
     {"minDelay": "10", "maxDelay": "20", "repercussion": {"satisfaction": -2}, "followup": ""}),
    (15, "Interaction15", 1500, "Main", "Y", "2", "TimeTrigger",
     {"minDelay": "40", "maxDelay": "80", "effects": {"satisfaction": 0}},
     {"minDelay": "20", "maxDelay": "30", "repercussion": {"satisfaction": -1}, "followup": ""}),
    (16, "Interaction16", 1600, "Main", "Y", "2", "TimeTrigger",
     {"minDelay": "45", "maxDelay": "90", "effects": {"satisfaction": 0}},
     {"minDelay": "25", "maxDelay": "35", "repercussion": {"satisfaction": -2}, "followup": ""}),
    (17, "Interaction17", 1700, "Main", "Y", "3", "TimeTrigger",
     {"minDelay": "50", "maxDelay": "100", "effects": {"satisfaction": 0}},
     {"minDelay": "25", "maxDelay": "35", "repercussion": {"satisfaction": -2}, "followup": ""}),
    (19, "Interaction19", 1900, "Main", "Y", "2", "TimeTrigger",
     {"minDelay": "30", "maxDelay": "60", "followup": "", "effects": {"smile": 0}},
     {"minDelay": "20", "maxDelay": "25", "repercussion": {"satisfaction": -1}, "followup": ""}),
    (20, "Interaction20", 2000, "Main2", "Y", "3", "LocationTrigger",
     {"minDelay": "", "maxDelay": "", "activity": "visited", "where": "queContainer",
      "voice": "EKasa_AASK01", "action": {"Idle": [15]}, "effects": {"satisfaction": -5}},
     {"minDelay": "15", "maxDelay": "20", "repercussion": {"satisfaction": -2}, "followup": ""}),
]

# Voice lines spoken by a location trigger when it fires (not a step line).
TRIGGER_VOICE_LINES = {
    "E04_A01": "Affedersiniz, bakar mısınız? Bir sorum olacaktı.",
    "callForHelp1": "Bakar mısınız? Bana yardımcı olabilir misiniz?",
    "EKasa_AASK01": "Kasada sıra hiç ilerlemiyor, biri yardımcı olabilir mi?",
}

# A step: id, kind (MultipleChoice, Action, End), options layout (None or a
# word), dialogue interface (None or a list), action set (None or a dict),
# challenge question, customer line, emotion, voice key, mini-game id,
# mini-game parameters (None for none).
T = "text"
G = "garment"
TG = "textGarment"

STEPS = [
    # Welcomes: spoken only, no bubble.
    (100, "Action", None, None, {"ConditionalJump": [[101, 102], [1, 1]]}, "",
     "Merhaba! Yeni sezon ürünlerine bakmak istiyorum.", 2, "EKarsilama_AEND1_R01", "", None),
    (101, "End", None, None, None, "",
     "Teşekkür ederim, ben biraz etrafa bakayım.", 4, "EKarsilama_AEND2_R01", "", None),
    (102, "End", None, None, None, "",
     "Çok naziksiniz, bir şey olursa size seslenirim.", 5, "EKarsilama_AEND2_R02", "", None),
    (110, "Action", None, None, {"ConditionalJump": [[111], [1]]}, "",
     "İyi günler! İndirim hâlâ devam ediyor mu?", 12, "EKarsilama_AEND1_R02", "", None),
    (111, "End", None, None, None, "",
     "Harika, o zaman ben rafları bir gezeyim.", 4, "EKarsilama_AEND2_R03", "", None),
    (120, "Action", None, None, {"ConditionalJump": [[121, 122], [2, 1]]}, "",
     "Selam! Geçen hafta da gelmiştim, yine buradayım.", 3, "EKarsilama_AEND1_R03", "", None),
    (121, "End", None, None, None, "",
     "Bugün sadece bakınıyorum, teşekkürler.", 2, "EKarsilama_AEND4_R01", "", None),
    (122, "End", None, None, None, "",
     "Sonra kasada görüşürüz!", 5, "EKarsilama_AEND4_R02", "", None),

    # Notices: the customer thinks aloud, then hands over to a request that
    # waits (a "Main" one starts only so), or else says goodbye with one of
    # the welcomes' closing lines.
    (200, "Action", None, None, {"ConditionalJump": [[121, 101], [1, 1]]}, "",
     "Bu renkler bu sezon gerçekten çok moda.", 3, "EFarkEtme_AEND1_R01", "", None),
    (210, "Action", None, None, {"ConditionalJump": [[102], [1]]}, "",
     "Kabinler nerede acaba? Şuralarda bir yerde olmalı.", 9, "EFarkEtme_AEND2_R01", "", None),

    # 10: price and stock of a shirt; shares the payment step 1004 with 19.
    (1000, "MultipleChoice", TG, [G, {"garmentType": ["shirt", "sweatshirt", "tshirt"]}],
     {"SoundEffects": ["PickUpCloth"]},
     "Müşteriye hangi ürünü önerirsin?",
     "Bu modeli çok beğendim. Fiyatı ne kadar, başka renkleri de var mı?", 12, "E01_A01", "", None),
    (1001, "Action", None, [T], {"Jump": [[1002, 1003], [1, 3]]}, "",
     "Kasaya kadar gidip sormam mı gerekiyor? Peki...", 10, "E01_A04", "", None),
    (1002, "MultipleChoice", G, [T], None, "",
     "Peki sizce bunun yanına ne yakışır?", 12, "E01_A02", "", None),
    (1004, "MultipleChoice", T, [T], None, "",
     "Tamam, bunları alıyorum. Ödemeyi nerede yapabilirim?", 4, "E01_A03", "", None),
    (1003, "MultipleChoice", T, [T], {"Show": ["bgCashier"]},
     "Ödeme seçeneklerini nasıl anlatırsın?",
     "Kartla ödeyebilir miyim? Taksit yapıyor musunuz?", 12, "EKasa_ATAK01", "", None),
    (1005, "End", None, [T], {"ExitStore": [1]}, "",
     "Bir poşet alayım. Teşekkürler, iyi çalışmalar!", 5, "EKasa_APAK01", "", None),

    # 11: the exit alarm rings for a leaving customer.
    (1100, "MultipleChoice", T, [T], None,
     "Alarm çalan müşteriye nasıl yaklaşmalısın?",
     "Alarm çaldı ama ben her şeyi ödedim, fişim de burada!", 13, "E02_A02", "", None),
    (1101, "MultipleChoice", T, [T], {"Show": ["bgCashier"]}, "",
     "Bakın, ürün fişte yazıyor. Demek ki etiketi kasada sökülmemiş.", 6, "E02_A08", "", None),
    (1102, "Action", None, [T], {"Jump": [[1101], [1]]}, "",
     "Peki, bakın... Ama açıkçası biraz ayıp oldu.", 13, "E02_A09", "", None),
    (1103, "End", None, [T], {"ExitStore": []}, "",
     "Peki, ben çıkıyorum o zaman.", 14, "E02_AEND2", "", None),
    (1104, "End", None, [T], {"ExitStore": [1]}, "",
     "Sorun değil, ilginiz için teşekkürler.", 4, "E02_AEND1", "", None),

    # 12: after the fitting cabin the size does not fit (reached from 13).
    (1200, "MultipleChoice", T, [T], None,
     "Müşterinin bedeni mağazada yoksa ne yaparsın?",
     "Pantolonun beli olmadı, bir beden büyüğü var mı?", 9, "E04_A02", "", None),
    (1201, "Action", None, [T],
     {"GotoContainer": ["returnRackCabin1"], "Animation": ["idle"], "Jump": [[1202], [1]]}, "",
     "Çok iyi olur, burada bekliyorum.", 2, "E04_A03", "MiniGame_DiğerMagazaStokArama", [False]),
    (1202, "MultipleChoice", T, [T], None, "",
     "Buldunuz mu? Hangi mağazada var?", 12, "E04_A04", "", None),
    (1204, "Action", None, [T], {"Jump": [[1206], [1]]}, "",
     "Harika, benim adıma ayırtır mısınız?", 4, "E04_A05", "MiniGame_DiğerMagazaStokRezervasyon", [False]),
    (1206, "End", None, [T], {"ExitStore": []}, "",
     "Yarın gelip alırım, çok teşekkürler!", 5, "E04_AEND1", "", None),
    (1205, "End", None, [T], None, "",
     "Peki, bir ara o mağazaya uğrarım.", 6, "E04_AEND2", "", None),
    (1203, "End", None, [T], {"ExitStore": []}, "",
     "Anladım, başka bir yere bakarım.", 13, "E04_AEND3", "", None),

    # 13: a customer at a rack wants to try a garment on.
    (1300, "MultipleChoice", T, [G, {"garmentType": "pants"}], None, "",
     "Bu pantolonu denemek istiyorum, kabinler nerede?", 9, "E05_A02", "", None),
    (1301, "Action", None, [T], {"GotoCabin": [1], "ActivateInteraction": [12]}, "",
     "Teşekkürler, hemen deniyorum.", 4, "E05_A03", "", None),
    (1302, "Action", None, [T], {"GotoCabin": [1], "ActivateInteraction": [12]}, "",
     "Tamam, sırada beklerim o zaman.", 6, "E05_A04", "", None),

    # 14: a customer entering the store asks about the campaign.
    (1400, "MultipleChoice", TG, [T], None, "",
     "Vitrindeki kampanya hangi ürünlerde geçerli?", 12, "E06_A01", "", None),
    (1401, "End", None, [T], {"Animation": ["happy"]}, "",
     "Süper, hemen bakıyorum!", 5, "E06_AEND1", "", None),
    (1402, "End", None, [T], None, "",
     "Hmm, vitrinde hâlâ yazıyor ama...", 10, "E06_A02", "", None),

    # 15: a size missing on the rack, looked up in the store's stock.
    (1500, "MultipleChoice", T, [G, {"garmentType": ["sweatshirt", "pants"]}], None,
     "Rafta olmayan bir bedeni nasıl bulursun?",
     "Bunun M bedenini bulamadım, depoda olabilir mi?", 9, "E03_A01", "", None),
    (1501, "Action", None, [T], {"Jump": [[1503], [1]]}, "",
     "Tamam, bekliyorum.", 2, "E03_A02", "MiniGame_MagazaStokArama", [False]),
    (1503, "MultipleChoice", T, [T], None, "",
     "Ne çıktı, var mı?", 12, "E03_A03", "", None),
    (1504, "End", None, [T], {"GotoCabin": [1]}, "",
     "Evet, hemen deneyeyim!", 4, "E03_AEND1", "", None),
    (1502, "End", None, [T], {"Idle": [10]}, "",
     "Peki, biraz daha bakınayım.", 6, "E03_AEND2", "", None),

    # 16: exchange with a receipt.
    (1600, "MultipleChoice", T, [T], None, "",
     "Geçen hafta bu kazağı aldım ama küçük geldi. Fişim yanımda, değiştirebilir miyim?", 9, "E07_A01", "", None),
    (1601, "Action", None, [T], {"Jump": [[1603, 1604], [1, 3]]}, "",
     "Çok sevindim, buyurun fişim.", 4, "E07_A02", "MiniGame_Procedure", [1]),
    (1604, "MultipleChoice", T, [T], {"Show": ["bgCashier"]}, "",
     "Aynı modelin başka rengi de var mıydı?", 12, "E07_A03", "", None),
    (1603, "End", None, [T], {"Show": ["bgCashier"], "ExitStore": [1]}, "",
     "Bir beden büyüğü tam oldu, teşekkürler!", 5, "E07_AEND1", "", None),
    (1602, "End", None, [T], {"ExitStore": []}, "",
     "Ama fişim var! Çok üzüldüm doğrusu.", 13, "E07_A04", "", None),

    # 17: exchange without a receipt.
    (1700, "MultipleChoice", T, [T], None,
     "Fişsiz değişimde nelere dikkat etmelisin?",
     "Bu gömleği hediye aldılar ama fişi yok. Yine de değiştirebilir miyim?", 11, "E08_A01", "", None),
    (1701, "Action", None, [T], {"Jump": [[1703], [1]]}, "",
     "Tabii, etiketi hâlâ üzerinde.", 2, "E08_A02", "MiniGame_Procedure", [2]),
    (1703, "End", None, [T], {"Show": ["bgCashier"], "ExitStore": [1]}, "",
     "Harika, çok yardımcı oldunuz!", 5, "E08_A03", "", None),
    (1702, "End", None, [T], {"ExitStore": []}, "",
     "Peki, o zaman başka bir gün gelirim.", 13, "E08_A04", "", None),

    # 19: a gift; the payment step 1004 is shared with 10.
    (1900, "MultipleChoice", TG, [T], None, "",
     "Eşime hediye almak istiyorum ama bedenini tam bilmiyorum.", 11, "E09_A02", "", None),
    (1901, "MultipleChoice", T, [T], None, "",
     "Olmazsa sonradan değiştirebilir miyim?", 12, "E09_A03", "", None),
    (1903, "MultipleChoice", T, [T], {"Show": ["bgCashier"]}, "",
     "Hediye paketi de yapabilir misiniz?", 12, "EKasa_APAK02", "", None),
    (1904, "End", None, [T], {"ExitStore": [1]}, "",
     "Çok güzel olmuş, teşekkür ederim!", 5, "E09_A04", "", None),
    (1902, "End", None, [T], {"Idle": [8]}, "",
     "Haklısınız, biraz daha düşüneyim.", 6, "E09_A05", "", None),

    # 20: a long queue at the cash point.
    (2000, "MultipleChoice", T, [T], {"Show": ["bgCashier"]}, "",
     "Sıra çok uzun, başka bir kasa açılacak mı?", 8, "EKasa_A03", "", None),
    (2001, "End", None, [T], {"ExitStore": [1]}, "",
     "Süper, hemen geçiyorum. Teşekkürler!", 4, "EKasa_AEND1", "", None),
    (2002, "End", None, [T], {"ExitStore": []}, "",
     "Bu kadar beklemeye vaktim yok, ürünleri bırakıyorum.", 13, "EKasa_A05_R01", "", None),
]

# An option: id, step, text, garment query (None for none), criteria rows
# (None when the option decides alone, else a list of
# (criteria, value, operand, next step, warning, colour, effects)), next
# step, instant warning, warning colour, effects.
SMILE_ROWS = lambda nxt, full=GOOD: [
    ("Smile", 65, "<", nxt, "Gülümse!", 1, SMILE_LOW),
    ("Smile", 65, ">=", nxt, "", 0, full),
]

OPTIONS = [
    # 1000
    (10001, 1000, "Bu gömlek {charAI.price} TL, stokta {CHARAI.ITEMCOUNT} adet var.",
     {"garmentType": "==shirt", "price": "<<50"}, SMILE_ROWS(1004), 1004, "", 0, GOOD),
    (10002, 1000, "Fiyatını bilmiyorum, kasaya sorabilirsiniz.", None, None, 1001,
     "Ürün bilgisini öğrenip müşteriye sen yardımcı olmalısın.", 2, BAD),
    (10003, 1000, "Şu tişörte bakın: {charAI.price.integer} lira {charAI.price.float} kuruş.",
     {"garmentType": "==tshirt", "price": ">=50"}, None, 1002, "", 0, FAIR),
    # 1002: garment answers only
    (10021, 1002, "Bu pantolon", {"garmentType": "==pants", "price": "<=70"}, None, 1004, "", 0,
     fx(80, 2, 2, 1, 1, 0)),
    (10022, 1002, "Bu sweatshirt", {"garmentType": "==sweatshirt", "color": "!=5"}, None, 1004, "", 0, FAIR),
    (10023, 1002, "Bu tişört", {"garmentType": "==tshirt", "tone": ">>3"}, None, 1004,
     "Pantolon gibi tamamlayıcı bir ürün önermek daha iyi olurdu.", 0, POOR),
    # 1004 (shared by 10 and 19)
    (10041, 1004, "Buyurun, sizi kasaya ben alayım.", None,
     [("CurrentInteraction", 19, "==", 1903, "", 0, GOOD),
      ("CurrentInteraction", 19, "!=", 1003, "", 0, GOOD)], 1003, "", 0, GOOD),
    (10042, 1004, "Kasalar girişin yanında, oraya geçebilirsiniz.", None, None, 1003,
     "Müşteriye kasaya kadar eşlik etmek daha iyi olurdu.", 0, POOR),
    # 1003 (cash desk)
    (10031, 1003, "Tabii, tek çekim de taksit de yapabiliriz. Poşet ister misiniz?", None,
     SMILE_ROWS(1005), 1005, "", 0, GOOD),
    (10032, 1003, "Taksit yok, sadece tek çekim.", None, None, 1005,
     "Ödeme seçeneklerini doğru ve nazikçe anlatmalısın.", 2, BAD),

    # 1100
    (11001, 1100, "Çok özür dilerim, etiket kasada sökülmemiş olabilir. Hemen kontrol edeyim.", None,
     SMILE_ROWS(1101), 1101, "", 0, GOOD),
    (11002, 1100, "Çantanızı açar mısınız, kontrol etmem gerekiyor.", None, None, 1102,
     "Müşteriyi suçlar gibi konuşma; önce özür dile ve nazikçe yardım teklif et.", 2, BAD),
    (11003, 1100, "Önemli değil, alarm bazen kendiliğinden çalar.", None, None, 1103,
     "Alarmı kontrol etmeden müşteriyi gönderme.", 1, POOR),
    # 1101
    (11011, 1101, "Hemen söküyorum, kusura bakmayın. İyi günler dileriz!", None, None, 1104, "", 0, GOOD),
    (11012, 1101, "Bir dahaki sefere kasada hatırlatın lütfen.", None, None, 1104,
     "Hata mağazada; sorumluluğu müşteriye yükleme.", 2, fx(10, 1, -2, -1, -2, 0)),

    # 1200
    (12001, 1200, "Mağazada kalmamış, diğer mağazalarımızın stoğuna bakayım.", None, None, 1201, "", 0, GOOD),
    (12002, 1200, "Maalesef yok.", None, None, 1203,
     "Stokta yoksa diğer mağazaların stoğuna bakmayı teklif et.", 2, BAD),
    # 1202
    (12021, 1202, "Merkez mağazamızda var, sizin için ayırtabilirim.", None, None, 1204, "", 0, GOOD),
    (12022, 1202, "Başka mağazada var, oraya gidip bakabilirsiniz.", None, None, 1205,
     "Ürünü müşteri adına ayırtmak işini kolaylaştırır.", 1, FAIR),

    # 1300
    (13001, 1300, "Kabinler arka tarafta, sizi hemen yönlendireyim.", None, SMILE_ROWS(1301), 1301, "", 0, GOOD),
    (13002, 1300, "Kabinler dolu, biraz bekleyin.", None, None, 1302,
     "Boş kabin yoksa müşteriyi kabin sırasına nazikçe yönlendir.", 1, POOR),

    # 1400
    (14001, 1400, "Bütün sweatshirtlerde ikincisi yarı fiyatına.", {"garmentType": "==sweatshirt"}, None,
     1401, "", 0, GOOD),
    (14002, 1400, "Şu gömlekler kampanyada, {charAI.price.integer} TL'den başlıyor.",
     {"garmentType": "==shirt", "garmentId": "!=48"}, None, 1401, "", 0, FAIR),
    (14003, 1400, "Kampanya bitti.", None, None, 1402,
     "Kampanya bilgilerini vardiya başında öğrenmelisin.", 2, BAD),

    # 1500
    (15001, 1500, "Stok sisteminden hemen kontrol edeyim.", None, None, 1501, "", 0, GOOD),
    (15002, 1500, "Rafta yoksa kalmamıştır.", None, None, 1502,
     "Rafta olmayan bedenleri stok sisteminden kontrol etmelisin.", 2, BAD),
    # 1503
    (15031, 1503, "Depoda bir tane varmış, getirdim. Denemek ister misiniz?", None,
     SMILE_ROWS(1504), 1504, "", 0, GOOD),
    (15032, 1503, "Var ama şu an getiremem.", None, None, 1502,
     "Depodaki ürünü müşteriye getirmek senin işin.", 1, POOR),

    # 1600
    (16001, 1600, "Elbette, fişiniz varsa hemen değiştirelim.", None, None, 1601, "", 0, GOOD),
    (16002, 1600, "Değişim yapmıyoruz.", None, None, 1602,
     "Fişli ürünler değiştirilebilir; değişim prosedürünü uygulamalısın.", 2, BAD),
    # 1604
    (16041, 1604, "Lacivert ve gri rengi de var, hemen getirebilirim.", None, None, 1603, "", 0, GOOD),
    (16042, 1604, "Bilmiyorum.", None, None, 1603,
     "Ürünleri tanımak müşteriye daha iyi yardım etmeni sağlar.", 0, POOR),

    # 1700
    (17001, 1700, "Fişsiz değişim için ürünü ve etiketini kontrol etmem gerekiyor, hemen bakayım.", None,
     SMILE_ROWS(1701), 1701, "", 0, GOOD),
    (17002, 1700, "Fiş olmadan olmaz.", None, None, 1702,
     "Etiketi sağlam ürünlerde fişsiz değişim de yapılabilir.", 2, BAD),

    # 1900
    (19001, 1900, "Sweatshirtler rahat kalıplı, bu model çok sevilir.",
     {"garmentType": "==sweatshirt", "price": ">>90"}, None, 1901, "", 0, GOOD),
    (19002, 1900, "Bu gömlek de hediye için çok şık.", {"garmentType": "==shirt"}, None, 1901, "", 0, FAIR),
    (19003, 1900, "Bedenini bilmeden almayın bence.", None, None, 1902,
     "Kararsız müşteriye seçenek sun ve değişim hakkını hatırlat.", 0, POOR),
    # 1901
    (19011, 1901, "Tabii, fişinizle 30 gün içinde değiştirebilirsiniz.", None, None, 1004, "", 0, GOOD),
    (19012, 1901, "Sanırım olur.", None, None, 1004,
     "Değişim koşullarını müşteriye açıkça anlat.", 1, POOR),
    # 1903
    (19031, 1903, "Memnuniyetle, hemen paketliyorum.", None, SMILE_ROWS(1904), 1904, "", 0, GOOD),
    (19032, 1903, "Paket kâğıdımız bitti.", None, None, 1904,
     "Hediye paketi için her zaman malzeme hazır tutmalıyız.", 1, POOR),

    # 2000
    (20001, 2000, "Hemen yan kasayı açıyorum, buyurun.", None, None, 2001, "", 0, GOOD),
    (20002, 2000, "Sıranızı beklemeniz gerekiyor.", None, None, 2002,
     "Sıra uzadığında yeni bir kasa açılmasını sağla.", 2, BAD),
]

# --------------------------------------------------------------------------
# Lines for the voice clips that no step or trigger speaks; the voice
# generator records every key of the catalogue for each speaker.
# --------------------------------------------------------------------------
SPARE_VOICE_LINES = {
    "E01_A05": "Bu kumaş çok yumuşakmış, yıkayınca çeker mi?",
    "E01_A07": "Bir beden küçüğü de var mı acaba?",
    "E01_A09": "Lacivert olanı daha çok beğendim galiba.",
    "E01_A11": "Bunu ütülemek zor mu?",
    "E01_AEND1_R01": "Çok teşekkür ederim, iyi çalışmalar!",
    "E01_AEND1_R02": "Teşekkürler, çok yardımcı oldunuz!",
    "E01_AEND1_R03": "Sağ olun, iyi çalışmalar.",
    "E01_AEND1_R04": "Çok teşekkürler, iyi günler!",
    "E01_AEND2_R01": "Peki, ben biraz daha düşüneyim.",
    "E01_AEND2_R02": "Tamam, sonra tekrar bakarım.",
    "E01_AEND2_R03": "Anladım, teşekkürler yine de.",
    "E01_AEND2_R04": "Hmm, belki başka zaman.",
    "E01_AEND2_R05": "Peki, kendim bakarım o zaman.",
    "E01_AEND3_R01": "Hiç yardımcı olmadınız ama...",
    "E01_AEND4_R01": "Harika, tam aradığım şeydi!",
    "E02_A05": "Ne oldu şimdi? Her şeyi kasada ödedim.",
    "E02_A10": "Her şeyi ödedim ama alarm yine çalıyor.",
    "E02_A11": "Poşetin içinde başka bir şey yok, bakabilirsiniz.",
    "E02_A12": "Kasadaki arkadaşınız etiketi unutmuş olmalı.",
    "E02_AEND3": "Bir daha böyle olmasın lütfen.",
    "E02A_A01": "Alarm mı çaldı? Ben bir şey yapmadım ki!",
    "E02A_A02": "Fişim burada, isterseniz kontrol edin.",
    "E02A_A03": "Tamam, bekliyorum.",
    "E03_A05": "L bedeni de olur aslında.",
    "E03_A06": "Bu renkte başka beden kalmış mı?",
    "E03_A07": "Depoya bakmanız uzun sürer mi?",
    "E03_A08": "Acelem var ama biraz bekleyebilirim.",
    "E03_A09": "Sistemde görünüyor mu?",
    "E03_A10": "Çok teşekkürler, zahmet oldu.",
    "E03A_A01": "Bu modelin S bedeni var mı?",
    "E03A_A02": "Rafta hep büyük bedenler kalmış.",
    "E03A_A03": "Depoda bir bakabilir misiniz?",
    "E03A_AEND1": "Tamam, buldunuz demek. Harika!",
    "E04_A06": "Kabin çok güzelmiş ama ürün olmadı.",
    "E04_A07": "Belki bir beden küçüğü olur.",
    "E04_A08": "Bu renk bana pek yakışmadı sanki.",
    "E04_A09": "Başka mağazanızda bu model var mı?",
    "E04_A10": "Ne zaman gelir peki?",
    "E04_A11": "Adıma ayırtabilir misiniz?",
    "E04_A12": "Telefon numaramı vereyim mi?",
    "E04_A13": "Geldiğinde haber verirseniz sevinirim.",
    "E04_AEND4": "Tamam, o zaman bekliyorum.",
    "E04_AEND5": "Çok ilgilisiniz, teşekkürler.",
    "E05_A05": "Kabin sırası uzun mu?",
    "E05_A07": "Bu ikisini birlikte deneyebilir miyim?",
    "E06_A02_A": "Kampanya sadece bugün mü geçerli?",
    "E06_A02_B": "Kartla ödemede de indirim var mı?",
    "E06_A03": "Yeni sezon ürünleri hangi tarafta?",
    "E06_A04": "Erkek reyonu nerede?",
    "E06_A05": "Çocuk kıyafetleriniz var mı?",
    "E06_A06": "Bu indirim kasada mı düşüyor?",
    "E06_A07": "İkinci ürün hangisi olursa olsun mu?",
    "E06_A08": "Ceketler de kampanyaya dahil mi?",
    "E06_A09": "Hediye çeki kullanabilir miyim?",
    "E06_A10": "Kampanya ne zamana kadar sürüyor?",
    "E06_A11": "Geçen ay aldığım ürüne de geçerli mi?",
    "E06_A12": "Üye olursam ek indirim var mı?",
    "E06_A13": "Broşürünüz var mı?",
    "E06_A14": "Vitrindeki mankenin üzerindekini arıyorum.",
    "E06_A15": "O montun fiyatı ne kadar?",
    "E06_A16": "Teşekkürler, bir bakayım.",
    "E07_A05": "Değişim ne kadar sürer?",
    "E07_A07": "Fiyat farkı çıkar mı?",
    "E08_A05": "Etiketini hiç koparmadım.",
    "E08_A06": "Hediye olduğu için fişi istemedim.",
    "E08_A07": "Barkodu okutabilir misiniz?",
    "E08_A08": "Fiyatı değişmiş olabilir mi?",
    "E08_A09": "Aradaki farkı öderim, sorun değil.",
    "E08_A10": "Bir beden büyüğünü alabilir miyim?",
    "E08_A11": "Rengini de değiştirebilir miyim?",
    "E08_A12": "Yeni fiş verecek misiniz?",
    "E08_A13": "Çok naziksiniz, teşekkürler.",
    "E09_A07": "Eşim genelde M beden giyer.",
    "E09_A08": "Rengi mavi olsun isterim.",
    "E09_A09": "Hediye fişi verebilir misiniz?",
    "E09_A10": "Fiyat etiketini çıkarabilir misiniz?",
    "E09_A11": "Kutu da olur mu?",
    "E09_A12": "Kurdele ekleyebilir misiniz?",
    "E09_A14": "Doğum günü hediyesi olacak.",
    "E09_A15": "Çok zevkli bir seçim, değil mi?",
    "E09_A16": "Yanına bir de tişört alsam mı?",
    "E09_A17": "Beğenmezse değiştirebilir, değil mi?",
    "E09_A18": "Kaç gün içinde değiştirebilirim?",
    "E09_A19": "Başka mağazada da değiştirebilir miyim?",
    "E09_A20": "Çok teşekkürler, çok memnun kaldım.",
    "E09_A21": "Paketi biraz sıkı yapar mısınız?",
    "E09_A23": "Üstüne not yazabilir miyim?",
    "E09_A24": "Kart da ekleyebilir misiniz?",
    "E09_A25": "Harika olmuş, eşim çok sevinecek!",
    "EFarkEtme_AEND1_R02": "Şu vitrin ne kadar güzel olmuş.",
    "EFarkEtme_AEND1_R03": "Bu sezonun renkleri çok canlı.",
    "EFarkEtme_AEND1_R04": "Burası hep çok düzenli oluyor.",
    "EFarkEtme_AEND2_R02": "Kasalar nerede acaba?",
    "EFarkEtme_AEND2_R03": "Bu rafta neler var bir bakayım.",
    "EFarkEtme_AEND2_R04": "İndirimli ürünler hangi tarafta?",
    "EKarsilama_AEND1_R04": "Merhaba, iyi günler!",
    "EKarsilama_AEND2_R04": "Teşekkürler, şimdilik bakıyorum.",
    "EKarsilama_AEND2_R05": "Sağ olun, bir şey lazım olursa seslenirim.",
    "EKarsilama_AEND2_R06": "Çok teşekkürler, çok naziksiniz.",
    "EKarsilama_AEND4_R03": "Görüşmek üzere!",
    "EKarsilama_AEND4_R04": "Merhabalar, yine geldim!",
    "EKarsilama_AEND4_R05": "İyi günler, kolay gelsin!",
    "EKasa_A05_R02": "Bu kadar beklemeye vaktim yok.",
    "EKasa_A06_R01": "Kasa açık mı?",
    "EKasa_A06_R02": "Bu kasa çalışıyor mu?",
    "EKasa_AETI01": "Bunun etiketi yok, fiyatı ne kadar?",
    "EKasa_AETI02": "Etiketteki fiyatla kasadaki farklı.",
    "EKasa_AETI03": "Etiketi sökmeyi unutmayın lütfen.",
    "EKasa_AETI04": "Bunun indirimli etiketi var mıydı?",
    "EKasa_AETI05": "Fiyatını bir kontrol edebilir misiniz?",
    "EKasa_APAK03": "Poşete gerek yok, çantam var.",
    "EKasa_APAK04": "İki poşet alabilir miyim?",
    "EKasa_APAK05": "Küçük bir poşet yeter.",
    "EKasa_ATEL03": "Telefon numaramı kaydetmenizi istemiyorum.",
    "callForHelp2": "Pardon, bir bakar mısınız?",
    "callForHelp3": "Bana yardım edebilir misiniz?",
    "callForHelp4": "Burada çalışan biri var mı?",
    "callForHelp5": "Bir sorum olacaktı, müsait misiniz?",
    "eKASAsDEG01": "Bu ürünü değiştirmek istiyorum.",
    "eKASAsIADE01": "Bu ürünü iade etmek istiyorum.",
}

# Clip keys of the voice catalogue, in catalogue order.
VOICE_KEYS = """
E01_A01 E01_A02 E01_A03 E01_A04 E01_A05 E01_A07 E01_A09 E01_A11 E01_AEND1_R01 E01_AEND1_R02
E01_AEND1_R03 E01_AEND1_R04 E01_AEND2_R01 E01_AEND2_R02 E01_AEND2_R03 E01_AEND2_R04 E01_AEND2_R05
E01_AEND3_R01 E01_AEND4_R01 E02_A02 E02_A05 E02_A08 E02_A09 E02_A10 E02_A11 E02_A12 E02_AEND1
E02_AEND2 E02_AEND3 E02A_A01 E02A_A02 E02A_A03 E03_A01 E03_A02 E03_A03 E03_A05 E03_A06 E03_A07
E03_A08 E03_A09 E03_A10 E03_AEND1 E03_AEND2 E03A_A01 E03A_A02 E03A_A03 E03A_AEND1 E04_A01 E04_A02
E04_A03 E04_A04 E04_A05 E04_A06 E04_A07 E04_A08 E04_A09 E04_A10 E04_A11 E04_A12 E04_A13 E04_AEND1
E04_AEND2 E04_AEND3 E04_AEND4 E04_AEND5 E05_A02 E05_A03 E05_A04 E05_A05 E05_A07 E06_A01 E06_A02
E06_A02_A E06_A02_B E06_A03 E06_A04 E06_A05 E06_A06 E06_A07 E06_A08 E06_A09 E06_A10 E06_A11
E06_A12 E06_A13 E06_A14 E06_A15 E06_A16 E06_AEND1 E07_A01 E07_A02 E07_A03 E07_A04 E07_A05 E07_A07
E07_AEND1 E08_A01 E08_A02 E08_A03 E08_A04 E08_A05 E08_A06 E08_A07 E08_A08 E08_A09 E08_A10 E08_A11
E08_A12 E08_A13 E09_A02 E09_A03 E09_A04 E09_A05 E09_A07 E09_A08 E09_A09 E09_A10 E09_A11 E09_A12
E09_A14 E09_A15 E09_A16 E09_A17 E09_A18 E09_A19 E09_A20 E09_A21 E09_A23 E09_A24 E09_A25
EFarkEtme_AEND1_R01 EFarkEtme_AEND1_R02 EFarkEtme_AEND1_R03 EFarkEtme_AEND1_R04
EFarkEtme_AEND2_R01 EFarkEtme_AEND2_R02 EFarkEtme_AEND2_R03 EFarkEtme_AEND2_R04
EKarsilama_AEND1_R01 EKarsilama_AEND1_R02 EKarsilama_AEND1_R03 EKarsilama_AEND1_R04
EKarsilama_AEND2_R01 EKarsilama_AEND2_R02 EKarsilama_AEND2_R03 EKarsilama_AEND2_R04
EKarsilama_AEND2_R05 EKarsilama_AEND2_R06 EKarsilama_AEND4_R01 EKarsilama_AEND4_R02
EKarsilama_AEND4_R03 EKarsilama_AEND4_R04 EKarsilama_AEND4_R05 EKasa_A03 EKasa_A05_R01
EKasa_A05_R02 EKasa_A06_R01 EKasa_A06_R02 EKasa_AASK01 EKasa_AEND1 EKasa_AETI01 EKasa_AETI02
EKasa_AETI03 EKasa_AETI04 EKasa_AETI05 EKasa_APAK01 EKasa_APAK02 EKasa_APAK03 EKasa_APAK04
EKasa_APAK05 EKasa_ATAK01 EKasa_ATEL03 callForHelp1 callForHelp2 callForHelp3 callForHelp4
callForHelp5 eKASAsDEG01 eKASAsIADE01
""".split()

SPEAKERS = ["F01", "F02", "F03", "M01", "M02", "M03"]
