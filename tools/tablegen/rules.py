"""Generation rules: how each table is made from its given rows.

build_all(given) -> {table: (fields, [(key, row)], generated_keys)}
A rule receives the given document of its table (or None) and returns the table. Rows of our
own are recorded in generated_keys so that they stay apart from the transcribed ones.
"""
import random

TABLE_NAMES = [
    'moneyDesc', 'commDictDef', 'centerDictDef',
    'shopDef', 'shopIosDef', 'taskDef', 'signinDef', 'levelupRewardDef', 'CardAwardTimeRewardDef',
    'bossKillRewardDef', 'commRewardDef', 'getAwardDef', 'bctAwardDef',
    'cardDef', 'cardDetailDef', 'cardlvlDef', 'cardAwardDef', 'cardSpAwardDef', 'cardRelationDef',
    'birthDef', 'cardsearchDef',
    'monDef', 'skillDef', 'effectDef', 'skillBuffDef', 'armDef', 'skillNameDef', 'armsearchDef',
    'sectionDef', 'tollgateDef', 'cardDrop', 'storyDef', 'namesDef',
    'exploreDef', 'seekEventDef', 'seekDialogDef', 'riskcltDef', 'stuffDef', 'buildingDef',
    'buildingForgeDef', 'buildingLineupDef', 'buildingPositionDef', 'riskDef', 'seekActionDef',
    'rolelvlDef', 'vipDef',
    'webEventChargeDef', 'webEventChargeIosDef', 'webEventTaskDef', 'webEventTimeLimitShopDef',
    'webEventTxtDef', 'regTaskDef', 'regTaskShopDef', 'regTaskShop2Def', 'regChargeDef',
    'timeConsumeAwardDef', 'timeLimitShopDef', 'timeShopDef', 'webEventConsumeShopDef',
    'JjcLvlDef', 'JjcRobotDef', 'JjcShopDef', 'JjcTopDef', 'rescueRelationDef', 'rescuetxt',
    'rescueGroupDef', 'wheelWarMatchDef', 'wheelWarRankAwardDef',
    'cardStrenDef', 'cardEvolveLevelDef', 'cardRebornLevelDef', 'cardGuardRelationDef', 'matrixDef',
    'matrixtxt', 'stuntDef', 'stuntNumDef', 'cardGuardDef', 'cardMatrixDef', 'cardGuardSpecialDef',
    'altarLineDef', 'altarTurntableDef', 'altarTurntableDef2', 'altarTopDef', 'altarTopDef2',
    'turntableDef', 'turntableAwardDef',
    'fundRewardDef', 'fundWorldRewardDef', 'monthFundDef',
    'clanShopDef', 'clanTimeLimitShopDef', 'clanDailyAwardDef', 'clanLvlDef', 'clanWarAwardDef',
    'clanWarTopAwardDef',
]
assert len(TABLE_NAMES) == 95 and len(set(TABLE_NAMES)) == 95

RULES = {}


def rule(name):
    def wrap(fn):
        RULES[name] = fn
        return fn
    return wrap


class T:
    """A table under construction."""

    def __init__(self, fields, may_lack=()):
        self.fields = [tuple(f) for f in fields]
        self.types = dict(self.fields)
        self.may_lack = set(may_lack)
        self.rows = {}
        self.made = set()

    def put(self, key, row, made):
        full = {}
        for f, t in self.fields:
            if f in row:
                v = row[f]
                assert (t == 'i' and isinstance(v, int)) or (t == 's' and isinstance(v, str)), (f, v)
                full[f] = v
            elif f not in self.may_lack:
                full[f] = 0 if t == 'i' else ''
        unknown = set(row) - set(self.types) - {'_key'}
        assert not unknown, unknown
        assert key not in self.rows, key
        self.rows[key] = full
        if made:
            self.made.add(key)

    def add(self, key, row):
        """A row of our own."""
        self.put(key, row, True)

    def result(self):
        return (self.fields, sorted(self.rows.items()), self.made)


def from_given(doc, key_field=None):
    t = T(doc['fields'], doc.get('mayLack', ()))
    kf = key_field or (doc['fields'][0][0] if doc['fields'] else None)
    for r in doc['rows']:
        key = r['_key'] if '_key' in r else r[kf]
        t.put(key, {k: v for k, v in r.items() if k != '_key'}, False)
    return t


def compress(keys):
    """[1,2,3,7] -> '1-3,7'"""
    out, i = [], 0
    while i < len(keys):
        j = i
        while j + 1 < len(keys) and keys[j + 1] == keys[j] + 1:
            j += 1
        out.append(str(keys[i]) if i == j else f'{keys[i]}-{keys[j]}')
        i = j + 1
    return ','.join(out)


def build_all(given):
    _GIVEN.clear()
    _GIVEN.update(given)
    _ARM_REFS.clear()
    _ARM_REFS.update(referenced_ids(given, 2))
    out = {}
    for name in TABLE_NAMES:
        fn = RULES.get(name)
        if fn:
            out[name] = fn(given.get(name)).result()
        elif name in given:
            out[name] = from_given(given[name]).result()
    return out


# ---------------------------------------------------------------------------------------------
# Dictionaries

MONEY_DESC = {
    1: '通用货币，可用于各种消费', 2: '重要资源，用途广泛', 3: '稀有货币，可购买珍贵道具',
    7: '立即治疗一张卡牌', 10: '竞技场货币，可在荣誉商店兑换道具', 11: '基础锻造材料',
    12: '中级锻造材料', 13: '中级锻造材料', 14: '中级锻造材料', 15: '高级锻造材料',
    16: '高级锻造材料', 17: '高级锻造材料', 18: '使用后获得少量经验', 19: '使用后获得大量经验',
    20: '立即完成一个探索事件', 21: '探索时消耗', 22: '探索事件的上限', 23: '探索值的上限',
    24: '跳过战斗动画', 25: '可在卡牌积分商店兑换道具', 26: '纸级卡牌进化所需材料',
    27: '并级卡牌进化所需材料', 28: '强级卡牌进化所需材料', 29: '凶级卡牌进化所需材料',
    30: '狂级卡牌进化所需材料', 31: '可用于购买官职', 32: '消费钻石获得的积分',
    33: '活动中获得，可兑换道具', 34: '可在军团商店兑换道具', 35: '并级卡牌飞升所需材料',
    36: '强级卡牌飞升所需材料', 37: '凶级卡牌飞升所需材料', 38: '狂级或准神卡牌飞升所需材料',
    39: '准神卡牌飞升所需材料', 40: '活动中获得，可兑换道具', 41: '徽章招募时消耗',
    42: '特技训练时消耗', 43: '进入铜雀台第一层所需', 44: '进入铜雀台第二层所需',
    45: '进入铜雀台第四层所需',
    46: '造成伤害+2%\n激活神兵乾天位', 47: '武力+30\n激活神兵巽风位', 48: '智力+30\n激活神兵坎水位',
    49: '防御+15\n激活神兵艮山位', 50: '生命+60\n激活神兵坤地位', 51: '命中+20\n激活神兵震雷位',
    52: '闪避+20\n激活神兵离火位', 53: '受到伤害-2%\n激活神兵兑泽位', 54: '武力+60\n激活神兵朱雀位',
    55: '智力+60\n激活神兵白虎位', 56: '生命+60，防御+15\n激活神兵玄武位', 57: '命中+40，闪避+40\n激活神兵青龙位',
    58: '造成伤害+5%\n激活神兵纯阳位', 59: '受到伤害-5%\n激活神兵至阴位',
    60: '在铜雀台每消耗1钻石获得1积分', 61: '在铜雀台消耗的钻石',
    62: '用于锻造饰品\n不可用于武器、铠甲', 63: '用于锻造武器\n不可用于铠甲、饰品',
    64: '用于锻造铠甲\n不可用于武器、饰品',
}


@rule('moneyDesc')
def _money_desc(doc):
    t = T(doc['fields'])
    for r in doc['rows']:
        row = dict(r)
        if 'itemDesc' not in row:
            row['itemDesc'] = MONEY_DESC[row['id']]
        t.put(row['id'], row, False)
    return t


# ---------------------------------------------------------------------------------------------
# Names

SURNAMES_1 = ('赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜戚谢邹喻柏水窦章'
              '云苏潘葛奚范彭郎鲁韦昌马苗凤花方俞任袁柳酆鲍史唐费廉岑薛雷贺倪汤滕殷罗毕郝邬安常'
              '乐于时傅皮卞齐康伍余元卜顾孟平黄和穆萧尹姚邵湛汪祁毛禹狄米贝明臧计伏成戴谈宋茅庞'
              '熊纪舒屈项祝董梁杜阮蓝闵席季麻强贾路娄危江童颜郭梅盛林刁钟徐邱骆高夏蔡田樊胡凌霍'
              '虞万支柯昝管卢莫经房裘缪干解应宗丁宣贲邓郁单杭洪包诸左石崔吉钮龚程嵇邢滑裴陆荣翁'
              '荀羊於惠甄曲家封芮羿储靳汲邴糜松井段富巫乌焦巴弓牧隗山谷车侯宓蓬全郗班仰秋仲伊宫'
              '宁仇栾暴甘钭厉戎祖武符刘景詹束龙叶幸司韶郜黎蓟薄印宿白怀蒲邰从鄂索咸籍赖卓蔺屠蒙'
              '池乔阴胥能苍双闻莘党翟谭贡劳逄姬申扶堵冉宰郦雍郤璩桑桂濮牛寿通边扈燕冀郏浦尚农温'
              '别庄晏柴瞿阎充慕连茹习宦艾鱼容向古易慎戈廖庾终暨居衡步都耿满弘匡国文寇广禄阙东欧'
              '殳沃利蔚越夔隆师巩厍聂晁勾敖融冷訾辛阚那简饶空曾毋沙乜养鞠须丰巢关蒯相查后荆红游'
              '竺权逯盖益桓公')
SURNAMES_2 = ('万俟 司马 上官 欧阳 夏侯 诸葛 闻人 东方 赫连 皇甫 尉迟 公羊 澹台 公冶 宗政 濮阳 淳于 '
              '单于 太叔 申屠 公孙 仲孙 轩辕 令狐 钟离 宇文 长孙 慕容 鲜于 闾丘 司徒 司空 亓官 司寇 '
              '子车 颛孙 端木 巫马 公西 漆雕 乐正 壤驷 公良 拓跋 夹谷 宰父 谷梁 段干 百里 东郭 南门 '
              '呼延 归海 羊舌 微生 梁丘 左丘 东门 西门 南宫 第五').split()
GIVEN_CHARS = ('子轩浩然宇辰逸凡俊杰文博天佑明远思源嘉懿煜城懿轩烨伟苑博伟泽熠彤鸿煊博涛烨霖烨华煜祺'
               '智宸正豪昊然明杰立诚立轩立辉峻熙弘文熠彤鸿涛伟诚雨泽皓轩致远俊驰雨泽烨磊晟睿天佑'
               '文昊修洁黎昕远航旭尧鸿涛伟祺荣轩越泽浩宇瑾瑜皓轩擎苍擎宇志泽子默思淼煜祺智宸正豪'
               '云飞语嫣若曦梦琪忆柳之桃慕青问兰尔岚元香初夏沛菡傲珊曼文乐菱痴珊恨玉惜文香寒新柔'
               '语蓉海安夜蓉涵柏水桃醉蓝春儿语琴从彤傲晴语兰又菱碧彤元霜怜梦紫寒妙彤曼易南莲紫翠')


def name_parts():
    seen, surnames = set(), []
    for s in list(SURNAMES_1) + SURNAMES_2:
        if s not in seen:
            seen.add(s)
            surnames.append(s)
    rng = random.Random(20180712)
    chars = sorted(set(GIVEN_CHARS))
    given, used = [], set()
    while len(given) < 1200:
        n = rng.choice((1, 2, 2, 2))
        g = ''.join(rng.choice(chars) for _ in range(n))
        if g not in used:
            used.add(g)
            given.append(g)
    return surnames, given


@rule('namesDef')
def _names(doc):
    t = T([('id', 'i'), ('x', 's'), ('m', 's')])
    surnames, given = name_parts()
    for k, m in enumerate(given):
        x = '' if k == 0 or k > 496 else surnames[(k - 1) % len(surnames)]
        t.add(k, {'id': k, 'x': x, 'm': m})
    return t


# ---------------------------------------------------------------------------------------------
# Shared helpers for generated rows

def rng(table):
    """A random source of its own per table, so that one table's rules never shift another's."""
    return random.Random('tablegen:' + table)


def trip(stem, items, n):
    t, i, m = stem
    d = {}
    for k in range(1, n + 1):
        it = items[k - 1] if k <= len(items) else (0, 0, 0)
        d[f'{t}{k}'], d[f'{i}{k}'], d[f'{m}{k}'] = it
    return d


RT = ('rewardType', 'rewardId', 'rewardNum')
CN_DIGITS = '零一二三四五六七八九十'


def cn_num(n):
    if n <= 10:
        return CN_DIGITS[n]
    if n < 20:
        return '十' + CN_DIGITS[n - 10]
    if n < 100:
        return CN_DIGITS[n // 10] + '十' + (CN_DIGITS[n % 10] if n % 10 else '')
    return str(n)


def given_rows(doc):
    return [] if doc is None else doc['rows']


def overlay(t, doc, make, key_field='id', replace=False):
    """Generated rows together with the given ones. A given row printed only in part has its
    values win over the generated ones of the same key; with replace, a given row stands alone
    (its unprinted fields are 0 or ""). Either way the row counts as given."""
    given = {(r['_key'] if '_key' in r else r[key_field]): r for r in given_rows(doc)}
    for key, row in make():
        g = given.pop(key, None)
        if g is not None:
            row = {} if replace else dict(row)
            row.update({k: v for k, v in g.items() if k != '_key'})
        t.put(key, row, g is None)
    assert not given, sorted(given)


# ---------------------------------------------------------------------------------------------
# Card kinds, arms, monsters, skills: the ids that the other tables name

TUTORIAL_CARDS = [492, 493, 494]
SPECIAL_CARDS = [10000, 20001, 20002, 20003, 20004, 20005]


def card_ids():
    return (list(range(1, 131)) + list(range(201, 231)) + list(range(301, 361)) + TUTORIAL_CARDS +
            list(range(700, 731)) + SPECIAL_CARDS)


def card_class(cid):
    """(quality, grade) of a card kind"""
    if cid <= 130:
        return (1 if cid <= 70 else 2), (1 if cid <= 70 else 2)
    if cid <= 230:
        return 3, 3
    if cid <= 360:
        return (4 if cid <= 330 else 5), (4 if cid <= 330 else 5)
    if cid in TUTORIAL_CARDS or cid >= 20001:
        return 5, 5
    if cid == 10000:
        return 4, 4
    return 6, 6


CARD_NAMES = {353: '黄承彦', 328: '黄月英'}
GIVEN_NAME_CHARS = '云飞羽德备权策瑜亮超忠统布蝉贞昭维绍术植丕彰肃逊蒙宁泰晃辽褒郃禁仁洪渊惇攸彧嘉诩'


def card_name(cid):
    if cid in CARD_NAMES:
        return CARD_NAMES[cid]
    r = random.Random(f'card-name:{cid}')
    s = r.choice(SURNAMES_1[:120])
    return s + ''.join(r.choice(GIVEN_NAME_CHARS) for _ in range(r.choice((1, 2))))


def card_species(cid):
    if 301 <= cid <= 360:
        return 1 + (cid - 301) // 20
    if cid in TUTORIAL_CARDS:
        return 1
    return 0


CARD_SKILL_IDS = list(range(1, 61)) + [3, 24, 48, 49, 50, 218, 514, 522, 538, 1010]


def card_skill_pair(cid):
    if cid == 1:
        return 1, 2
    if cid == 2:
        return 5, 6
    pool = list(range(1, 61))
    return pool[(cid * 7) % 60], pool[(cid * 7 + 13) % 60]


CAREER_WORDS = ['侦查', '白刃', '追击', '守护', '计谋']
CARD_FIELDS = (
    [('id', 'i'), ('name', 's'), ('icon', 'i'), ('groupid', 'i'), ('showId', 'i'), ('bookIndex', 'i'), ('dialog', 's'),
     ('hitVoice', 's'), ('typeIcon', 'i'), ('type', 'i'), ('quality', 'i'), ('grade', 'i'), ('career', 'i'), ('star', 'i'),
     ('lvMax', 'i'), ('costTili', 'i'), ('cardScore', 'i'), ('atkweight', 'i')] +
    [(f, 'i') for f in ('hp', 'phy', 'sp', 'des', 'inv', 'cut', 'hit', 'miss', 'lucky', 'crit', 'chase', 'hpXiu', 'phyAdd',
                        'spAdd', 'desAdd', 'xinyunXiu', 'zhanXiu', 'zhenchaXiu', 'zhuibeiXiu')] +
    [(f'skillid{k}', 'i') for k in range(1, 6)] + [(f'skilllv{k}', 'i') for k in range(1, 6)] +
    [(f'{s}{k}', 'i') for s in ('activeID', 'activeLvl', 'activeUse', 'activeAddAttrID', 'activeAddAttrVal') for k in (1, 2, 3)] +
    [('activeActivelID', 'i')] +
    [(f, 'i') for f in ('wuliExp', 'zhiliExp', 'fangyuExp', 'wuliLvLimit', 'zhiliLvLimit', 'fangyuLvLimit',
                        'evolveCardId', 'evolveMinLv', 'evolveMinBreakCount', 'evolveUpgradeCostID', 'evolveUpgradeCostNum',
                        'RebornId', 'RebornMinLvl', 'RebornMinStrenLvl', 'RebornCostId', 'RebornCostNum', 'RebornCostCard',
                        'RebornCostCardNum', 'species', 'matrixID')] +
    [('matriname', 's'), ('nextstarid', 'i'), ('starupLvLimit', 'i')] +
    [(f'starUpCardId{k}', 'i') for k in range(1, 5)] + [(f'starCardNum{k}', 'i') for k in range(1, 5)] +
    [(f, 'i') for f in ('needCardNum', 'needCoin', 'needShuijing', 'searchTime', 'resCardid')])
assert len(CARD_FIELDS) == 99, len(CARD_FIELDS)

BOOK = [c for c in card_ids() if c not in SPECIAL_CARDS and c not in TUTORIAL_CARDS][:234]


def card_lv_max(quality):
    return 100 if quality <= 2 else 120 if quality == 3 else 150


def card_career(cid):
    """The career of a card kind: the one its given detail label names, else ours."""
    for row in given_rows(_GIVEN.get('cardDetailDef')):
        if row['id'] == cid and 'career' in row:
            return CAREER_WORDS.index(row['career'].split(' ')[0][:-1]) + 1
    return 1 + cid % 5


def card_row(cid):
    r = random.Random(f'card:{cid}')
    quality, grade = card_class(cid)
    career = card_career(cid)
    star = min(5, max(1, quality))
    a, b = card_skill_pair(cid)
    species = card_species(cid)
    scale = 1 + quality
    row = {
        'id': cid, 'name': card_name(cid), 'icon': cid, 'groupid': cid, 'showId': 0,
        'bookIndex': BOOK.index(cid) + 1 if cid in BOOK else 0,
        'dialog': '愿为主公效犬马之劳！', 'hitVoice': ('L' if cid % 2 else 'S') + f'{1 + cid % 12:02d}',
        'typeIcon': 1 + cid % 3, 'type': 1, 'quality': quality, 'grade': grade, 'career': career, 'star': star,
        'lvMax': card_lv_max(quality), 'costTili': 1 + quality, 'cardScore': quality, 'atkweight': 100 * r.randint(1, 12),
        'hp': 40 * scale + r.randint(0, 60), 'phy': 20 * scale + r.randint(0, 40), 'sp': 20 * scale + r.randint(0, 40),
        'des': 20 * scale + r.randint(0, 40), 'inv': r.randint(10, 80), 'cut': 100 * r.randint(1, 3), 'hit': r.randint(100, 130),
        'miss': r.randint(10, 70), 'lucky': 100 * r.randint(2, 8), 'crit': 1000 + 50 * r.randint(2, 10), 'chase': 1000 + 10 * r.randint(0, 20),
        'hpXiu': 100 + 20 * r.randint(0, 10), 'phyAdd': 70 * r.randint(1, 4), 'spAdd': 70 * r.randint(1, 4), 'desAdd': 70 * r.randint(1, 4),
        'skillid2': a, 'skilllv2': 1, 'skillid4': b, 'skilllv4': 1,
        'activeID1': cid, 'activeID2': cid, 'activeID3': cid, 'activeLvl1': 1, 'activeLvl2': 10 * quality, 'activeLvl3': 20 * quality,
        'activeUse1': 2500, 'activeUse2': 2500 * quality, 'activeUse3': 5000 * quality,
        'activeAddAttrID1': 5, 'activeAddAttrID2': 1 + cid % 10, 'activeAddAttrID3': 1,
        'activeAddAttrVal1': 5 * scale, 'activeAddAttrVal2': 10 * scale, 'activeAddAttrVal3': 20 * scale,
        'wuliExp': r.randint(1, 5), 'zhiliExp': r.randint(1, 5), 'fangyuExp': r.randint(1, 5),
        'wuliLvLimit': 15 * quality, 'zhiliLvLimit': 15 * quality, 'fangyuLvLimit': 15 * quality,
        'species': species, 'matrixID': species * 1000 + cid if species else 0,
        'matriname': (card_name(cid) + '之神兵') if species else '',
    }
    if 3 <= quality <= 5 and cid < 10000:
        # Evolves and flies up within its own kind; costs in essences and seals of its grade.
        row.update(evolveCardId=cid, evolveMinLv=30, evolveMinBreakCount=1, evolveUpgradeCostID=25 + grade,
                   evolveUpgradeCostNum=5 * quality)
    if quality >= 5 and cid < 10000:
        row.update(RebornId=cid, RebornMinLvl=130, RebornMinStrenLvl=35, RebornCostId=38 if quality == 5 else 39,
                   RebornCostNum=2, RebornCostCard=cid, RebornCostCardNum=1)
    return row


@rule('cardDef')
def _card_def(doc):
    t = T(CARD_FIELDS)
    overlay(t, doc, lambda: [(c, card_row(c)) for c in card_ids()])
    return t


@rule('cardDetailDef')
def _card_detail(doc):
    fields = [('id', 'i'), ('career', 's'), ('grade', 's'), ('plot', 'i'), ('actExpend', 'i'), ('scout', 'i'), ('blade', 'i'),
              ('raider', 'i'), ('round1', 's'), ('round2', 's'), ('round3', 's'), ('jbms1', 's'), ('jbms2', 's'), ('jbms3', 's')]
    grades = ['纸级', '并级', '强级', '凶级', '狂级', '准神']

    def make():
        for cid in card_ids():
            card = card_row(cid)
            r = random.Random(f'detail:{cid}')
            label = CAREER_WORDS[card['career'] - 1] + '系'
            yield cid, {'id': cid, 'career': label, 'grade': grades[card['grade'] - 1], 'plot': r.randint(8, 70),
                        'actExpend': r.randint(8, 70), 'scout': r.randint(8, 70), 'blade': r.randint(8, 70), 'raider': r.randint(8, 70),
                        'round1': '无' if cid % 3 == 0 else '对敌方1人造成100%计谋伤害',
                        'round2': '对敌方1人造成100%武力伤害', 'round3': '无',
                        'jbms1': '敬请期待', 'jbms2': '敬请期待', 'jbms3': '敬请期待'}
    t = T(fields)
    overlay(t, doc, make)
    return t


@rule('cardlvlDef')
def _card_lvl(doc):
    anchors = {r['id']: r['maxExp'] for r in given_rows(doc)}
    top = max(card_lv_max(card_class(c)[0]) for c in card_ids())
    t = T([('id', 'i'), ('maxExp', 'i'), ('IsAddArmGrid', 'i')])
    known = sorted(anchors)
    for lv in range(1, top + 1):
        if lv in anchors:
            exp = anchors[lv]
        elif lv < known[-1]:
            lo = max(k for k in known if k < lv)
            hi = min(k for k in known if k > lv)
            exp = anchors[lo] + (anchors[hi] - anchors[lo]) * (lv - lo) // (hi - lo)
        else:
            exp = anchors[known[-1]] + 300 * (lv - known[-1])
        t.put(lv, {'id': lv, 'maxExp': exp, 'IsAddArmGrid': 1 if lv in (1, 15, 30, 45, 60) else 0}, lv not in anchors)
    return t


@rule('cardAwardDef')
def _card_award(doc):
    t = T([('id', 'i'), ('type', 'i')])
    pool = list(range(301, 361))
    for k in range(1, 81):
        t.add(k, {'id': pool[(k - 1) % len(pool)], 'type': 1 + (k - 1) % 3})
    return t


@rule('cardSpAwardDef')
def _card_sp_award(doc):
    types = list(range(7, 98, 10)) + [127, 147, 177, 197, 217, 247, 277, 297, 497, 747, 1047, 1397]
    t = T([('id', 'i'), ('type', 'i')])
    for k in range(1, 113):
        t.add(k, {'id': 301 + (k - 1) % 24, 'type': types[(k - 1) % len(types)]})
    return t


@rule('cardRelationDef')
def _card_relation(doc):
    ranges = [(15, 15), (324, 328), (353, 359), (504, 506), (530, 533), (700, 757), (3251, 3287), (3531, 3597)]
    keys = [k for a, b in ranges for k in range(a, b + 1)]
    # Gaps within each range, keeping 112 keys and both ends of every range: first one gap in the
    # middle of each range, then evenly spaced ones among the remaining inner keys.
    dropped = {(a + b) // 2 for a, b in ranges if b - a >= 2}
    inner = [k for a, b in ranges for k in range(a + 1, b) if k not in dropped]
    more = len(keys) - 112 - len(dropped)
    step = len(inner) / more
    dropped |= {inner[int(i * step)] for i in range(more)}
    t = T([('id', 'i')])
    for k in keys:
        if k not in dropped:
            t.add(k, {'id': k})
    assert len(t.rows) == 112
    return t


# Sections: normal chapters 1-9 (slots 1-4), elite 5011-5094, daily 3001-3004, explore bosses
# 6011-6015 (type 3), the tutorial's first fight 7011 (type 4).
CHAPTERS = range(1, 10)
NORMAL = [c * 10 + s for c in CHAPTERS for s in range(1, 5)]
ELITE = [5000 + n for n in NORMAL]
DAILY = [3001, 3002, 3003, 3004]
EXPLORE = [6011, 6012, 6013, 6014, 6015]
TUTORIAL = [7011]
SECTIONS = NORMAL + ELITE + DAILY + EXPLORE + TUTORIAL


def section_boss(sid):
    if sid in NORMAL:
        return 280000 + sid * 100 + 1          # 28 c s 0 1
    if sid in ELITE:
        return 280000 + (sid - 5000) * 100 + 2  # 28 c s 0 2
    if sid in DAILY:
        return 290001 + (sid - 3000) * 100      # 29 0 s 0 1
    if sid in EXPLORE:
        return 296001 + (sid - 6010) * 100  # 296 s 01
    return 297101


def section_start(sid):
    return (9000 + sid) * 100 if sid in NORMAL else sid * 100


def node_count(sid):
    return 10 if sid in NORMAL or sid in ELITE else 6 if sid in DAILY else 3


def chapter_of(sid):
    return (sid % 5000) // 10 if sid in NORMAL or sid in ELITE else 1


def monsters_of(sid):
    c = chapter_of(sid)
    elite = sid in ELITE
    return [(250000 if elite else 100000) + c * 1000 + n for n in range(1, 7)]


def monster_ids():
    ids = set()
    for c in CHAPTERS:
        for n in range(1, 7):
            ids.add(100000 + c * 1000 + n)
            ids.add(250000 + c * 1000 + n)
    for s in SECTIONS:
        ids.add(section_boss(s))
    return sorted(ids)


MON_FIELDS = ([('id', 'i'), ('name', 's'), ('icon', 'i'), ('hitVoice', 's')] +
              [(f, 'i') for f in ('quality', 'border', 'grade', 'career', 'star', 'hp', 'hpXiu', 'phy', 'sp', 'des', 'inv', 'cut',
                                  'hit', 'miss', 'lucky', 'chase', 'phyAdd', 'spAdd', 'desAdd', 'xinyun', 'zhuibei', 'spy',
                                  'type', 'subType')] +
              [(f'skill{k}', 'i') for k in range(1, 5)] + [(f'skilllv{k}', 'i') for k in range(1, 5)])
MONSTER_SKILLS = [3, 24, 48, 49, 50, 218, 514, 522, 538, 1010]


def monster_row(mid):
    r = random.Random(f'mon:{mid}')
    boss = mid // 10000 in (28, 29)
    elite = mid // 10000 == 25
    chapter = (mid // 1000) % 10
    quality = 5 if boss else 3 if elite else 2
    hpxiu = 100 + 5 * r.randint(0, 40)
    skill = MONSTER_SKILLS[mid % len(MONSTER_SKILLS)]
    return {'id': mid, 'name': f'第{cn_num(max(chapter, 1))}章' + ('首领' if boss else '精英' if elite else '小兵'),
            'icon': 1000 + mid % 1000, 'hitVoice': f'B{1 + mid % 9:02d}', 'quality': quality,
            'border': 1 if boss and mid % 100 == 1 else 2 if boss else 0, 'grade': min(6, quality), 'career': 1 + mid % 5,
            'star': 5 if boss else 3 if elite else 2, 'hp': 300 + 100 * chapter + r.randint(0, 300), 'hpXiu': hpxiu,
            'phy': r.randint(30, 200), 'sp': r.randint(30, 200), 'des': r.randint(30, 200), 'inv': r.randint(10, 80),
            'cut': 100 * r.randint(1, 3), 'hit': r.randint(100, 130), 'miss': r.randint(10, 70), 'lucky': 100 * r.randint(1, 5),
            'chase': 1000, 'phyAdd': hpxiu, 'spAdd': hpxiu, 'desAdd': r.randint(0, 400), 'xinyun': r.choice((5, 10)),
            'zhuibei': r.choice((1, 2)), 'spy': 0, 'type': r.choice((4, 5, 6)), 'subType': 1 if boss else 0,
            'skill1': skill, 'skilllv1': 1}


@rule('monDef')
def _mon_def(doc):
    t = T(MON_FIELDS)
    overlay(t, doc, lambda: [(m, monster_row(m)) for m in monster_ids()])
    return t


EFFECT_IDS = [10000, 10001, 10002, 10003, 10004, 10053, 10054, 10055, 10056, 20001, 20002, 20003, 20004, 20005, 20006, 21000, 21001,
              30001, 30002, 30003]


def skill_keys():
    keys = set()
    for cid in card_ids():
        a, b = card_skill_pair(cid)
        keys.update((a * 10 + 1, b * 10 + 1))
    for s in CARD_SKILL_IDS:
        for lv in (1, 2, 3):
            keys.add(s * 10 + lv)
    keys.update((31, 241, 481, 491, 501, 2181, 5141, 5221, 5381, 10101))
    return sorted(keys)


@rule('skillDef')
def _skill_def(doc):
    fields = [('id', 'i'), ('skillid', 'i'), ('lv', 'i'), ('name', 's'), ('type', 'i'), ('val', 'i'), ('effectid', 'i'), ('hittime', 'i'),
              ('plottime', 'i'), ('combSkillId', 'i'), ('combSkillTime', 'i'), ('append', 'i'), ('isShake', 'i')]
    melee = [10000, 10001, 10002, 10003, 10004, 10053, 10054, 10055, 10056]
    plot = [20001, 20002, 20003, 20004, 20005, 20006]

    def make():
        for key in skill_keys():
            sid, lv = key // 10, key % 10
            r = random.Random(f'skill:{key}')
            stratagem = sid % 3 == 0
            comb = 30001 + sid % 3 if sid % 17 == 0 else 0
            yield key, {'id': key, 'skillid': sid, 'lv': lv, 'name': f'技能{sid}', 'type': r.choice((1, 3, 4, 11, 13, 14)),
                        'val': 50 * r.randint(1, 6), 'effectid': (plot if stratagem else melee)[sid % (6 if stratagem else 9)],
                        'hittime': 100 * r.randint(5, 15), 'plottime': 0, 'combSkillId': comb, 'combSkillTime': 1500 if comb else 0,
                        'append': 1 + sid % 3 if stratagem and sid % 4 == 0 else 0, 'isShake': 1 if sid % 5 == 0 else 0}
    t = T(fields)
    overlay(t, doc, make)
    return t


def referenced_ids(given, kind):
    """Card (1) or arm (2) ids that the given rows of any table name as rewards or goods."""
    out = set()
    for doc in given.values():
        for r in doc['rows']:
            for f, v in r.items():
                if not isinstance(v, int) or not v:
                    continue
                for stem_t, stem_i in (('rewardType', 'rewardId'), ('rewardTpye', 'rewardId'), ('kind', 'id')):
                    if f.startswith(stem_t) and f[len(stem_t):].isdigit():
                        n = f[len(stem_t):]
                        if v == kind and r.get(stem_i + n):
                            out.add(r[stem_i + n])
                if f.startswith('leaderRewardType') and v == kind:
                    out.add(r['leaderRewardId'])
            if kind == 1:
                for f in ('cardid', 'cardID', 'rescueId'):
                    if r.get(f):
                        out.add(r[f])
            if kind == 2:
                for f in ('armid', 'armID'):
                    if r.get(f):
                        out.add(r[f])
            if r.get('rewardType') == kind and r.get('RewardID'):
                out.add(r['RewardID'])
            if 'giftId' in r and r.get('type') == kind:
                out.add(r['giftId'])
    return out


ARM_WORDS = ['破旧', '普通', '精良', '卓越', '传说']
ARM_PIECES = [['长枪', '短刀', '宝剑', '战戟'], ['皮甲', '铁甲', '锁子甲', '明光铠'], ['玉佩', '玉环', '玉璧', '玉符'], ['驽马', '战马', '骏马', '宝驹']]
ARM_FIELDS = ([('id', 'i'), ('name', 's'), ('dialog', 's'), ('icon', 'i'), ('armType', 'i'), ('quality', 'i'), ('star', 'i'), ('color', 'i')] +
              [(f, 'i') for f in ('hp', 'phy', 'sp', 'miss', 'des', 'hit', 'inv', 'cut', 'luck', 'chase', 'recastMoneyNum',
                                  'recastMoneyType', 'fuseType1', 'fuseType2', 'fuseType3', 'fuseType4', 'fuseNum1', 'price', 'useTime')])
ARM_ATTRS = ['hp', 'phy', 'sp', 'miss', 'des', 'hit', 'inv', 'cut', 'luck', 'chase']
_ARM_REFS = set()


def arm_ids():
    base = {100000 + t * 20000 + q * 100 + n for t in range(4) for q in range(1, 6) for n in range(1, 4)}
    return sorted(base | _ARM_REFS | {100501, 102107, 150511, 170210, 170311})


def arm_row(aid):
    r = random.Random(f'arm:{aid}')
    arm_type = (aid // 10000) % 4
    quality = 1 + (aid // 100) % 5
    color = 1 + (aid // 10) % 5
    row = {'id': aid, 'name': ARM_WORDS[color - 1] + '的' + ARM_PIECES[arm_type][aid % 4], 'dialog': '' if aid % 3 == 0 else '一件趁手的装备',
           'icon': aid, 'armType': arm_type, 'quality': quality, 'star': quality, 'color': color,
           'recastMoneyNum': 5 * quality + aid % 5, 'recastMoneyType': 3}
    for a in r.sample(ARM_ATTRS, 1 + quality % 4):
        row[a] = 10 * quality + r.randint(0, 20)
    if aid % 7 == 0:
        row.update({a: 0 for a in ARM_ATTRS})
    for k, m in enumerate(r.sample([11, 12, 13, 14, 63], 2), 1):
        row[f'fuseType{k}'] = m
    return row


@rule('armDef')
def _arm_def(doc):
    t = T(ARM_FIELDS)
    overlay(t, doc, lambda: [(a, arm_row(a)) for a in arm_ids()])
    return t


@rule('skillNameDef')
def _skill_name(doc):
    t = from_given(doc)
    row = t.rows[101010]
    row.update(cardname=card_name(21), skillname='技能21')
    t.made.add(101010)
    t.made.discard(101010)
    return t


SECTION_FIELDS = ([('id', 'i'), ('type', 'i'), ('chapterid', 'i'), ('preId', 'i'), ('nextId', 'i'), ('desc', 's'), ('sectionName', 's')] +
                  [(f, 's') for f in ('titlePic', 'sectionPic', 'sectionNamePic', 'levelTitle', 'loadingPic', 'loadingTitle',
                                      'loadingBottomPic', 'descPic', 'infoPic')] +
                  [('effect', 'i'), ('bossid', 'i')] + [(f'branchid{k}', 'i') for k in range(1, 5)] + [(f'weight{k}', 'i') for k in range(1, 5)] +
                  [('cond1', 'i'), ('val1', 'i'), ('cond2', 'i'), ('val2', 'i')] + [(f'cond{k}', 'i') for k in range(3, 8)] +
                  [('awardNum', 'i')] +
                  [(f, 'i') for f in ('hasChallengeMode', 'isLastSection', 'showBossHp', 'hpPool', 'addMonLv', 'groupid', 'groupnum',
                                      'limitNum', 'lvLimit', 'openDay')])
assert len(SECTION_FIELDS) == 46, len(SECTION_FIELDS)


def section_row(sid):
    ordered = {'n': NORMAL, 'e': ELITE, 'd': DAILY}
    if sid in NORMAL:
        kind, typ, mode = 'n', 0, '普通'
    elif sid in ELITE:
        kind, typ, mode = 'e', 1, '精英'
    elif sid in DAILY:
        kind, typ, mode = 'd', 2, '日常'
    elif sid in EXPLORE:
        kind, typ, mode = 'x', 3, '探索'
    else:
        kind, typ, mode = 't', 4, '序章'
    seq = ordered.get(kind, [sid])
    i = seq.index(sid)
    nxt = seq[i + 1] if i + 1 < len(seq) else 0
    if kind == 'e':
        # A chapter's first elite section opens once its last normal section is passed.
        pre = sid - 5000 + 3 if sid % 10 == 1 else seq[i - 1]
    elif kind == 'd':
        pre = 0 if sid == 3001 else sid - 1
    else:
        pre = 0
    ch, slot = sid // 10 % 100 if kind in 'ne' else 1, sid % 10
    n = sid % 5000
    label = f'{mode}第{ch}章第{slot}节' if kind in 'ne' else f'{mode}第{slot}节'
    row = {'id': sid, 'type': typ, 'chapterid': sid // 10, 'preId': pre, 'nextId': nxt, 'desc': label,
           'sectionName': label + '·' + ('虎牢关' if slot % 2 else '长坂坡'),
           'titlePic': f'chapter{ch}.png', 'loadingTitle': f'chapter{ch}.png', 'sectionPic': f'section{n}.png',
           'sectionNamePic': f'inf{n}.png', 'levelTitle': f'sect{n}.png', 'loadingPic': f'bg{n}.png',
           'loadingBottomPic': f'loading{n}.png', 'descPic': f'desc{n}.png', 'infoPic': '', 'effect': sid,
           'bossid': section_boss(sid), 'branchid1': section_start(sid) + 1, 'weight1': 1000, 'hpPool': 1, 'lvLimit': 1}
    if kind == 'e':
        # The extreme challenge of normal section n and elite section 5000 + n.
        row.update(cond1=29, val1=4 + slot % 3, cond2=31, val2=[301, 318, 324, 325][slot - 1], cond3=100 + 10 * ch,
                   cond4=90, cond5=110, cond6=100, cond7=120, awardNum=5 * ch)
    return row


@rule('sectionDef')
def _section_def(doc):
    t = T(SECTION_FIELDS)
    base = {r['id']: r for r in doc['rows']}
    # Rows 12 and 13 differ from row 11 only where printed: their texts and pictures follow it.
    rows11 = {**section_row(11), **base[11]}
    for k in (12, 13):
        merged = dict(rows11)
        merged.update({f: v.replace('11', str(k)).replace('第1节', f'第{k - 10}节') for f, v in rows11.items() if isinstance(v, str)})
        merged.update(base[k])
        base[k] = merged
    doc = dict(doc, rows=list(base.values()))
    overlay(t, doc, lambda: [(s, section_row(s)) for s in SECTIONS])
    return t


TOLL_FIELDS = ([('id', 'i')] + [(f'monsterid{k}', 'i') for k in range(1, 7)] + [(f'monsterlv{k}', 'i') for k in range(1, 7)] +
               [('type', 'i'), ('isEnd', 'i'), ('levelbgid', 'i')] + [(f'branchid{k}', 'i') for k in range(1, 4)] +
               [(f'condiId{k}', 'i') for k in range(1, 4)] + [(f'condiVal{k}', 'i') for k in range(1, 4)] +
               [(f'title{k}', 's') for k in range(1, 4)] + [(f'desc{k}', 's') for k in range(1, 4)] +
               [('random', 'i'), ('randomTitle', 's'), ('randomDesc', 's')] + [(f'weight{k}', 'i') for k in range(1, 5)] +
               [('branchid4', 'i'), ('condiId4', 'i'), ('condiVal4', 'i'), ('title4', 's'), ('desc4', 's')] +
               [(f, 'i') for f in ('roleExp', 'cardExp', 'pebble', 'layout', 'props', 'tili', 'useTili')])
assert len(TOLL_FIELDS) == 50, len(TOLL_FIELDS)
ROAD_CONDITIONS = [(29, 3, '兵力>=3'), (5, 2, '强级斗娘>=2'), (23, 100, '等级总和>=100'), (13, 1, '侦查系>=1')]


def section_level(sid):
    if sid in NORMAL or sid in ELITE:
        c = chapter_of(sid)
        return 5 * c + (sid % 10) + (40 if sid in ELITE else 0)
    return 10


def tollgate_rows(sid):
    start, n = section_start(sid), node_count(sid)
    mons = monsters_of(sid)
    lv = section_level(sid)
    for k in range(0, n + 1):
        nid = start + k
        row = {'id': nid, 'levelbgid': (sid + k) % 6, 'layout': 3}
        if k == 0:
            row.update(branchid1=nid + 1, weight1=1000)
        elif k == n:
            slots = [section_boss(sid)] + mons[:3]
            row.update({f'monsterid{j}': m for j, m in enumerate(slots, 1)})
            row.update({f'monsterlv{j}': lv + 2 for j in range(1, len(slots) + 1)})
            row.update(type=1, isEnd=1, roleExp=20 * lv, cardExp=25 * lv)
        elif k % 4 == 3:
            row.update(pebble=25 * lv, branchid1=nid + 1, weight1=1000)  # a resource node
        else:
            count = 3 + (sid + k) % 4
            slots = [mons[(k + j) % 6] for j in range(count)]
            row.update({f'monsterid{j}': m for j, m in enumerate(slots, 1)})
            row.update({f'monsterlv{j}': lv for j in range(1, count + 1)})
            row.update(roleExp=10 * lv, cardExp=12 * lv, branchid1=nid + 1)
            if k == 2 and k + 2 < n:
                # A fork: road 1 plain, road 2 under a team condition, and the random road.
                cid, val, text = ROAD_CONDITIONS[sid % 4]
                row.update(branchid2=nid + 2, condiId2=cid, condiVal2=val, title2='前往' + 'ABCDEFGH'[k + 2], desc2=text,
                           random=1, randomTitle='随机', randomDesc='走哪边好呢？', weight1=900, weight2=100)
            else:
                row['weight1'] = 1000
            if k == 5 and sid % 3 == 0:
                row['type'] = 2  # a trap node
        yield nid, row


@rule('tollgateDef')
def _tollgate_def(doc):
    t = T(TOLL_FIELDS)
    overlay(t, doc, lambda: [p for s in SECTIONS for p in tollgate_rows(s)], replace=True)
    return t


@rule('cardDrop')
def _card_drop(doc):
    t = T([('sec', 'i')] + [(f'{w}{k}', 'i') for k in range(1, 8) for w in ('type', 'item')])
    cards = [c for c in card_ids() if c <= 230]

    def make():
        for sid in NORMAL + ELITE + DAILY:
            r = random.Random(f'drop:{sid}')
            ncards = r.randint(3, 6)
            items = [(1, c) for c in r.sample(cards, ncards)] + [(2, m) for m in r.sample([11, 12, 13, 14, 18, 19, 26, 27], 7 - ncards)]
            yield sid, {'sec': sid, **{f'type{k}': a for k, (a, _) in enumerate(items, 1)}, **{f'item{k}': b for k, (_, b) in enumerate(items, 1)}}
    overlay(t, doc, make, 'sec', replace=True)
    return t


STORY_LINES = ['主公，天下大乱，群雄并起！', '我等愿追随%s，共图大业。', '前方有敌军埋伏，务必小心。', '这一战，只许胜，不许败！',
               '%s，请速速整顿兵马。', '黄巾余党又在作乱了。', '报——敌将已经逃走！', '此地不宜久留，我们走。']


# The tutorial's story, episode by episode: the rows that open each guided stretch carry its
# guide index (a row with a guide index hands over to the guide), and a few carry the effects
# the story layer knows: black screen with a caption, its end, the first fight, the title
# picker, the way into the home scene.
STORY_SCRIPT = {
    1: [dict(dialog='东汉末年，朝政腐败，天下大乱。', other=2),
        dict(dialog='黄巾四起，百姓流离失所……'),
        dict(dialog='%s，黄巾贼正向城下杀来！', placeholder=1, left=492, bg=3, other=3),
        dict(dialog='哈哈哈，来得正好，统统拿下！', left=0, right=1001, bg=3),
        dict(dialog='众将士听令，随我出城迎敌！', left=-1, bg=3, other=1)],
    3: [dict(dialog='此战大胜，城中百姓无不称颂。', left=492),
        dict(dialog='%s，此番立下大功，朝廷有意封赏。', placeholder=1, left=493),
        dict(dialog='不知主公想要何等名号？', left=493),
        dict(dialog='容我想想……', left=-1),
        dict(dialog='名号关乎威望，还请慎重。', left=492),
        dict(dialog='请为自己选择一个称号：', left=492, other=4),
        dict(dialog='%s，从今往后，我等誓死追随！', placeholder=1, left=-2),
        dict(dialog='好！有诸位相助，何愁大业不成。', left=-1)],
    23: [dict(dialog='天下渐定，群雄归心。', left=492),
         dict(dialog='%s，该回城休整了。', placeholder=1, left=-2),
         dict(dialog='', bg=3, other=5)],
}
# The guide index that ends each episode's rows (the given hand-over rows keep theirs).
STORY_GUIDES = {4: 1, 6: 3, 7: 4, 9: 6, 10: 7, 11: 14, 12: 15, 14: 10, 16: 12, 17: 13, 18: 7, 19: 19, 20: 20,
                21: 17, 22: 18}


@rule('storyDef')
def _story_def(doc):
    t = T([('sn', 'i'), ('dialog', 's'), ('placeholder', 'i'), ('left', 'i'), ('right', 'i'), ('bg', 'i'), ('guide', 'i'), ('other', 'i')])
    handovers = {r['sn']: r['guide'] for r in doc['rows']}

    def make():
        for ep in range(1, 24):
            if ep in STORY_SCRIPT:
                for st, row in enumerate(STORY_SCRIPT[ep], 1):
                    sn = ep * 100 + st
                    yield sn, dict({'sn': sn, 'left': 0}, **row)
                continue
            steps = max([3] + [sn % 100 for sn in handovers if sn // 100 == ep])
            for st in range(1, steps + 1):
                sn = ep * 100 + st
                if sn in handovers:
                    yield sn, {'sn': sn, 'dialog': '', 'left': 0, 'guide': handovers[sn]}
                    continue
                if st == steps and ep in STORY_GUIDES:
                    yield sn, {'sn': sn, 'dialog': '', 'left': 0, 'guide': STORY_GUIDES[ep]}
                    continue
                line = STORY_LINES[(ep + st) % len(STORY_LINES)]
                yield sn, {'sn': sn, 'dialog': line, 'placeholder': line.count('%s'), 'left': [-1, -2, -3, 492][(ep + st) % 4]}
    overlay(t, doc, make, 'sn')
    return t


# ---------------------------------------------------------------------------------------------
# Shop, task and gift tables

def _shop(doc):
    t = from_given(doc)
    for k, row in t.rows.items():
        if k <= 16:
            row['applePayID'] = f'com.kwgame.sanguo.applePay{k}'
    return t


RULES['shopDef'] = _shop
RULES['shopIosDef'] = _shop


@rule('taskDef')
def _task_def(doc):
    t = from_given(doc)
    given_desc = {30013: '主公等级达到65级', 50008: '派出4张卡牌击败普通第4章第4节的首领',
                  50010: '派出4张卡牌击败精英第1章第4节的首领', 91001: '本周赢得100场战斗'}
    for k, d in given_desc.items():
        t.rows[k]['miaoshu'] = d
    # The growth chain before 30013: role levels 5 to 60.
    for i, k in enumerate(range(30001, 30013)):
        lv = 5 * (i + 1)
        t.add(k, {'id': k, 'tasktype': 1, 'title': '成长任务', 'miaoshu': f'主公等级达到{lv}级', 'iconid': 2, 'conditioncdt': 1,
                  'conditionval1': lv, 'goto': 2, 'gold': 10000 * (i + 1), 'shuijing': 5000 * (i + 1), 'preid': k - 1 if k > 30001 else 0, 'once': 1})
    # The boss chain before 50008 and 50010: normal bosses of chapters 1 to 4 and elite 5011-5013.
    chain = [(50001, 14), (50002, 24), (50003, 34), (50004, 41), (50005, 42), (50006, 43), (50007, 5011), (50009, 5013)]
    for k, sid in chain:
        normal = sid < 5000
        t.add(k, {'id': k, 'tasktype': 1, 'title': '碾压任务', 'miaoshu': '派出4张卡牌击败该节首领', 'iconid': 3, 'conditioncdt': 10,
                  'conditionval1': sid, 'conditionval2': section_boss(sid), 'conditionval3': 4, 'goto': 4 if normal else 5, 'gotomap': sid,
                  'gold': 50000, 'shuijing': 100000, 'preid': k - 1 if k > 50001 else 0, 'once': 1})
    daily = [(70001, '强化卡牌', 6, 3, 1, 'gold'), (70002, '治疗卡牌', 7, 2, 3, 'shuijing'), (70003, '竞技场挑战', 14, 5, 6, 'rmb'),
             (70004, '锻造装备', 15, 1, 7, 'gold'), (70005, '探索', 21, 5, 12, 'shuijing'), (70006, '冒险', 23, 1, 0, 'qcure'),
             (70007, '招募卡牌', 17, 1, 8, 'tili')]
    for k, title, cdt, n, goto, reward in daily:
        row = {'id': k, 'tasktype': 2, 'title': title, 'miaoshu': f'今日{title}{n}次', 'iconid': 4, 'conditioncdt': cdt,
               'conditionval1': n, 'goto': goto, reward: 20 if reward in ('rmb', 'qcure', 'tili') else 20000}
        if k == 70007:
            row.update(moneytype1=41, moneynum1=5, moneytype2=24, moneynum2=10, cardid=101, armid=100101)
        t.add(k, row)
    t.add(91002, {'id': 91002, 'tasktype': 3, 'title': '竞技达人【周常】', 'miaoshu': '本周竞技场胜利30场', 'iconid': 6, 'conditioncdt': 13,
                  'conditionval1': 30, 'goto': 6, 'gold': 100000, 'rmb': 100, 'weeknum': 1, 'minlvl': 5})
    return t


MONTH_DAYS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


@rule('signinDef')
def _signin(doc):
    given = {r['day']: r for r in doc['rows']}
    money = dict((r['id'], r) for r in _MONEY_ROWS())
    t = T(doc['fields'])
    cycle = [r for _, r in sorted(given.items())]
    for m in range(1, 13):
        for d in range(1, 32):
            key = (m - 1) * 31 + d
            if key in given:
                row = dict(given[key])
                mrow = money[row['itemType']]
                row.update(name=mrow['name'], tips=mrow['itemDesc'])
                t.put(key, row, False)
                continue
            if d > MONTH_DAYS[m - 1]:
                t.add(key, {'day': key})  # an empty day
                continue
            base = cycle[(d - 1) % len(cycle)]
            row = {'day': key, 'itemType': base['itemType'], 'itemNum': base['itemNum'] * (1 + (m - 1) // 4)}
            if d in (7, 21):
                row = {'day': key, 'cardid': [101, 205, 301][m % 3]}
            elif d == 14:
                row = {'day': key, 'armid': arm_ids()[m % 20]}
            if d % 5 == 0 and 'itemType' in row:
                row['vip'] = 2
            if 'cardid' in row:
                row.update(name=card_name(row['cardid']), tips='获得卡牌' + card_name(row['cardid']))
            elif 'armid' in row:
                row.update(name=arm_row(row['armid'])['name'], tips='获得装备')
            else:
                mrow = money[row['itemType']]
                row.update(name=mrow['name'], tips=mrow['itemDesc'])
            t.add(key, row)
    return t


_GIVEN = {}


def _MONEY_ROWS():
    return [dict(r, itemDesc=r.get('itemDesc', MONEY_DESC.get(r['id'], ''))) for r in _GIVEN['moneyDesc']['rows']]


@rule('commRewardDef')
def _comm_reward(doc):
    t = from_given(doc)
    for k, (mid, n) in enumerate([(3, 200), (30, 5), (41, 20), (2, 100000)], 28):
        t.add(k, {'id': k, 'scheme': 4, 'rewardType': 3, 'rewardId': mid, 'rewardNum': n})
    return t


# ---------------------------------------------------------------------------------------------
# Explore and manor

@rule('seekEventDef')
def _seek_event(doc):
    t = from_given(doc)
    t.add(1, {'id': 1, 'type': 1, 'eventName': '空地', 'eventIcon': 200, 'floorPic': 1})
    for k in (30, 31, 32):
        t.add(k, {'id': k, 'type': 3, 'eventName': '劫掠', 'eventIcon': 203, 'floorPic': k - 29})
    for i, k in enumerate(range(40, 45)):
        t.add(k, {'id': k, 'type': 4, 'eventName': '首领', 'eventIcon': 204, 'floorPic': i + 1, 'bossSection1': EXPLORE[i]})
    return t


@rule('seekDialogDef')
def _seek_dialog(doc):
    t = T(doc['fields'])
    for r in doc['rows']:
        k = r['bossSection']
        t.put(k, {'bossSection': k, 'roleSay1': '前方似乎有人挡路。', 'bossSay': '此路是我开，要想过此路，先问我手中刀！',
                  'roleSay2': '那就休怪我们不客气了！'}, False)
    return t


@rule('buildingDef')
def _building_def(doc):
    t = from_given(doc)
    # Studio (11-20), command post (21-30) and stope (31-40): levels 1 to 10, never above the castle.
    for typ, base in ((2, 10), (3, 20), (4, 30)):
        for lv in range(1, 11):
            k = base + lv
            row = {'id': k, 'type': typ, 'level': lv, 'minManorLevel': lv, 'minRoleLevel': 5 * lv,
                   'levelupTime': 0 if lv == 10 else 1800 * lv, 'freeCollectTime': 6 + 2 * lv if typ == 4 else 0}
            if lv < 10:
                row.update(costId1=1, costNum1=40000 * lv, costId2=11 + lv % 4, costNum2=20 * lv)
            else:
                row.update(costId1=1, costNum1=0)
            t.add(k, row)
    # Official ranks 41-68: costNum1 is the price in diamonds.
    for k in range(41, 69):
        t.add(k, {'id': k, 'type': 5, 'level': 1 + (k - 41) // 3, 'costId1': 3, 'costNum1': 100 * (k - 40),
                  'minManorLevel': 1, 'minRoleLevel': 1})
    return t


@rule('buildingForgeDef')
def _building_forge(doc):
    t = from_given(doc)
    k = 26
    for studio in range(15, 21):
        lv = studio - 10
        for product, amount in ((11, 5 * lv), (12, 2 * lv), (15, lv), (7, lv)):
            time = 1800 * lv
            t.add(k, {'id': k, 'buildingid': studio, 'attrId': product, 'attrNum': amount, 'costId1': 1, 'costNum1': time * 3 // 2, 'costTime': time})
            k += 1
    return t


@rule('buildingLineupDef')
def _building_lineup(doc):
    t = T(doc['fields'])
    given = {r['lineUp']: r for r in doc['rows']}
    words = {1: '近战伤害', 2: '计谋伤害', 5: '追击伤害'}
    for f in range(1, 6):
        for lv in range(0, 11):
            key = f * 100 + lv
            row = dict(given.get(key, {'lineUp': key, 'type': f, 'level': lv, 'costId1': 1, 'costNum1': 10000 * 2 ** lv,
                                       'costId2': 2, 'costNum2': 3000 * 2 ** lv}))
            if key not in given:
                if f in words:
                    row.update(hurtAdd=lv + 1, miss=lv + 1)
                elif f == 3:
                    row['defense'] = 10 + 6 * lv + lv * (lv - 1) // 2
                else:
                    row.update(hit=2 * (lv + 1), luck=lv + 1)
            if f in words:
                row['desc'] = f'{words[f]}+{lv + 1}%，闪避+{lv + 1}'
            elif f == 3:
                row['desc'] = f'防御+{row["defense"]}'
            else:
                row['desc'] = f'命中+{row["hit"]}，幸运+{row["luck"]}'
            t.put(key, row, key not in given)
    return t


# Ranks 41 to 68; the given rows' own titles take their places.
RANK_TITLES = ['破贼校尉', '偏将军', '裨将军', '平南将军', '平西将军', '平北将军', '平东将军', '安南将军', '安西将军', '安北将军',
               '安东将军', '镇南将军', '镇西将军', '镇北将军', '镇东将军', '征南将军', '征西将军', '征北将军', '征东将军', '前将军',
               '后将军', '左将军', '右将军', '卫将军', '车骑将军', '骠骑将军', '大将军', '大司马']


@rule('buildingPositionDef')
def _building_position(doc):
    t = T(doc['fields'])
    given = {r['lv']: r for r in doc['rows']}
    for i, k in enumerate(range(41, 69)):
        if k in given:
            row = dict(given[k])
        else:
            row = {'lv': k, 'minExploit': 2800 + 800 * (k - 47) + 50 * (k - 47) ** 2, 'hp': i + 1, 'defend': i, 'atkAdd': (i - 6) // 2,
                   'shanbi': (i - 8) // 3 if i > 8 else 0, 'num1': 100 + 50 * i, 'num2': 32000 + 5000 * (k - 47), 'num3': 5 + 3 * i,
                   'rewardType1': 3, 'rewardType2': 3, 'rewardType3': 3, 'reward1': 3, 'reward2': 2, 'reward3': 19}
        row.setdefault('title', RANK_TITLES[i])
        t.put(k, row, k not in given)
    return t


# ---------------------------------------------------------------------------------------------
# Role level and VIP

@rule('rolelvlDef')
def _rolelvl(doc):
    t = from_given(doc)
    exp, tili = 5000, 1250
    for lv in range(24, 101):
        exp += 400 + 40 * (lv - 24)
        tili += 50
        t.add(lv, {'lv': lv, 'maxExp': exp, 'maxTili': tili, 'maxGold': 9999999, 'MaxShuijing': 9999999})
    return t


@rule('vipDef')
def _vip(doc):
    t = T(doc['fields'])
    given = {r['lv']: r for r in doc['rows']}
    need = {1: 0, 2: 0, 3: 0, 4: 0, 5: 0, 9: 30000, 10: 60000, 11: 100000, 12: 200000, 13: 400000, 14: 700000, 15: 1000000}
    cure = {1: 300, 2: 500, 3: 700, 4: 900, 5: 1000, 9: 3600, 10: 4200, 11: 4800, 12: 5400, 13: 6000, 14: 6600, 15: 7200}
    for lv in range(1, 16):
        if lv in given:
            row = dict(given[lv])
        else:
            row = {'lv': lv, 'needMoney': need[lv], 'decCureTime': cure[lv], 'cardStrenCost': 0 if lv < 9 else 5 * (lv - 8),
                   'addCardGird': 5, 'AddArmGird': 15, 'quickFightItem': 20 * lv - 70 if lv > 5 else 10 * lv,
                   'sectionCardExp': 10, 'seekShuijingAwarad': 500, 'addPloyNum': 0, 'armMaterial': 0}
        lines = [f'累计充值{row["needMoney"]}钻石即可成为VIP{lv}', f'卡牌上限增加{5 * lv}', f'Y每日可购买体力{lv + 2}次Y',
                 f'快速战斗道具{row["quickFightItem"]}个', f'治疗时间减少{row["decCureTime"]}秒']
        if lv >= 7:
            lines.append('开启VIP招募')
        if lv >= 8:
            lines.append('可刷新卡牌积分商店')
        lines += [''] * (14 - len(lines))
        row.update({f'privilege{k}': s for k, s in enumerate(lines, 1)})
        t.put(lv, row, lv not in given)
    return t


# ---------------------------------------------------------------------------------------------
# Events

CHARGE_MORE = {
    # key: (desc, giftType, price, buyNum, addVip, start, over, rewards)
    'webEventChargeDef': [
        (101, '节日超值礼包', 10, 30, 2, 300, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 3300), (3, 41, 20)]),
        (102, '节日豪华礼包', 10, 98, 2, 980, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 10000), (3, 30, 5), (3, 2, 100000)]),
        (156, '珍贵礼包', 11, 198, 1, 1980, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 20000), (1, 325, 1)]),
        (157, '珍贵材料礼包', 11, 328, 1, 3280, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 33000), (3, 38, 5), (3, 39, 2)]),
        (505, '超值返利', 4, 30, 6, 300, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 2500), (3, 30, 3)]),
        (512, '超值返利', 4, 328, 3, 3280, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 30000), (1, 353, 1), (3, 39, 1)]),
    ],
    'webEventChargeIosDef': [
        (101, '节日超值礼包', 10, 30, 2, 300, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 300), (3, 41, 20)]),
        (156, '珍贵礼包', 11, 198, 1, 1980, ('2018-07-10 00:00:01', '2019-07-15 23:59:59'), [(3, 3, 2000), (1, 325, 1)]),
        (1058, '超值返利', 4, 30, 6, 300, ('2018-07-10 00:00:01', '2018-07-11 23:59:59'), [(3, 3, 300), (3, 30, 3)]),
        (1060, '超值返利', 4, 98, 6, 980, ('2018-07-10 00:00:01', '2018-07-11 23:59:59'), [(3, 3, 1000), (3, 38, 2)]),
    ],
}


def _charge(name):
    def fn(doc):
        t = from_given(doc)
        for k, desc, gift, price, buy, vip, (a, b), rewards in CHARGE_MORE[name]:
            t.add(k, {'id': k, 'desc': desc, 'giftType': gift, 'price': price, 'buyNum': buy, 'addVip': vip, 'start': a, 'over': b,
                      **trip(RT, rewards, 4)})
        if name == 'webEventChargeDef':
            t.rows[510]['addVip'] = 980
            t.made.discard(510)
        return t
    return fn


RULES['webEventChargeDef'] = _charge('webEventChargeDef')
RULES['webEventChargeIosDef'] = _charge('webEventChargeIosDef')
EVENT_WINDOW = ('2018-07-10 00:00:01', '2019-07-15 23:59:59')


@rule('webEventTaskDef')
def _web_task(doc):
    t = T(doc['fields'])
    for k in range(1, 15):
        t.add(k, {'id': k, 'desc': '每日登录礼包', 'giftType': 1, 'type': 1, 'needNum': 0, 'start': EVENT_WINDOW[0], 'over': EVENT_WINDOW[1],
                  **trip(RT, [(3, 3, 100 * k), (4, 0, 50)], 3)})
    kinds = [(5, 'S级通关首领关卡', 3), (6, '累计充值钻石', 6480), (7, '十连招募', 2), (13, '竞技场挑战', 10)]
    for i, k in enumerate(range(2679, 2731)):
        typ, desc, need = kinds[i % 4]
        gift = 1 if i % 2 == 0 else 4
        t.add(k, {'id': k, 'desc': f'{1 + i // 8}日内{desc}', 'giftType': gift, 'type': typ, 'needNum': need * (1 + i // 8),
                  'start': EVENT_WINDOW[0], 'over': EVENT_WINDOW[1], **trip(RT, [(3, 33, 10 * (1 + i % 5)), (3, 2, 20000)], 3)})
    return t


@rule('webEventTimeLimitShopDef')
def _web_shop(doc):
    t = from_given(doc)
    t.rows[2021]['totalLimit'] = 500
    t.made.discard(2021)
    offers = [(2, 3, 100, 1, 1000, [(3, 30, 2)]), (2, 3, 500, 1, 500, [(1, 325, 1)]), (2, 32, 2000, 2, 0, [(3, 38, 1)]),
              (3, 33, 50, 5, 0, [(3, 29, 2)]), (3, 40, 80, 3, 300, [(3, 39, 1), (3, 3, 100)]), (2, 3, 0, 0, 0, [(3, 24, 10)])]
    for k, (gift, cost, price, il, tl, rewards) in zip([459, 460, 461, 462, 463, 464], offers):
        t.add(k, {'id': k, 'giftType': gift, 'costType': cost, 'price': price, 'iLimit': il, 'totalLimit': tl,
                  'start': EVENT_WINDOW[0], 'over': EVENT_WINDOW[1], **trip(RT, rewards, 4)})
    for i, k in enumerate([2015, 2016, 2017, 2018, 2019, 2020, 2022, 2023]):
        gift, cost, price, il, tl, rewards = offers[i % len(offers)]
        t.add(k, {'id': k, 'giftType': gift, 'costType': cost, 'price': price, 'iLimit': il, 'totalLimit': tl,
                  'start': EVENT_WINDOW[0], 'over': EVENT_WINDOW[1], **trip(RT, rewards, 4)})
    return t


@rule('webEventTxtDef')
def _web_txt(doc):
    t = from_given(doc)
    t.rows[68]['Txt'] = '1.抢购商店每日刷新\n2.兑换币可兑换稀有道具\n3.活动期间充值额外赠送'
    return t


@rule('regTaskDef')
def _reg_task(doc):
    slot2 = ['rewardType2', 'rewardId2', 'rewardNum2']
    t = T(doc['fields'], may_lack=slot2)
    for r in doc['rows']:
        t.put(r['id'], r, False)
    k = len(doc['rows'])
    days = list(range(1, 15)) + list(range(36, 43))
    have = {(r['day'], r['giftType']) for r in doc['rows']}

    def add(row, two):
        nonlocal k
        k += 1
        row = dict(row, id=k)
        row.update(trip(RT, two, len(two)))
        t.add(k, row)
    for day in days:
        if (day, 1) not in have:
            add({'day': day, 'giftType': 1, 'type': 1, 'needNum': 0, 'desc': '今日登陆赠送'}, [(3, 3, 300), (3, 24, 100)])
        add({'day': day, 'giftType': 2, 'type': 6, 'needNum': NORMAL[min(len(NORMAL) - 1, day % 36)], 'desc': '通关'}, [(3, 3, 500)])
        add({'day': day, 'giftType': 2, 'type': 12, 'needNum': 1000 * (1 + day % 7), 'desc': '累计消费'}, [(3, 2, 50000), (3, 29, 2)])
        if day <= 7:
            add({'day': day, 'giftType': 3, 'type': 2, 'needNum': 10 + 5 * day, 'desc': '玩家等级达到'}, [(3, 1, 100000)])
    return t


@rule('regChargeDef')
def _reg_charge(doc):
    t = from_given(doc)
    packs = [('超值狂之精华礼包', 30, 10, 300, [(3, 3, 150), (3, 30, 2), (3, 2, 100000)]),
             ('超值飞升狂章礼包', 98, 10, 980, [(3, 3, 500), (3, 38, 1), (3, 2, 200000)]),
             ('超值飞升神章礼包', 328, 5, 3280, [(3, 3, 3000), (3, 39, 1), (3, 1, 800000)]),
             ('超值飞升狂章大礼包', 648, 5, 6480, [(3, 3, 6000), (3, 38, 5), (3, 1, 1500000)])]
    for k in range(501, 529):
        if k in t.rows:
            continue
        day = 36 + (k - 501) // 4
        desc, price, buy, vip, rewards = packs[(k - 501) % 4]
        t.add(k, {'id': k, 'day': day, 'overDay': day, 'price': price, 'buyNum': buy, 'desc': desc, 'giftType': 3, 'addVip': vip,
                  **trip(RT, rewards, 4)})
    return t


@rule('timeLimitShopDef')
def _time_limit_shop(doc):
    t = from_given(doc)
    for i, k in enumerate(range(47, 53)):
        day = 2 + i
        t.add(k, {'id': k, 'costType': 0, 'price': 0, 'iLimit': 1, 'totalLimit': 0, 'start': f'2016-12-{day:02d} 00:00:01',
                  'over': f'2016-12-{day:02d} 23:59:59', **trip(RT, [(3, 2, 5000 + 1000 * i), (3, [18, 19, 20, 24, 7, 42][i], 10)], 2)})
    return t


# ---------------------------------------------------------------------------------------------
# Arena and wheel war

ROBOT_NAMES = ['夜の风', 'Sky丶孤狼', '★战神★', '小乔Love', '醉卧沙场', 'King丶曹', '☆赵子龙☆', '落日余晖', '无敌小霸王', 'Ace丶周郎']


@rule('JjcRobotDef')
def _robots(doc):
    t = T(doc['fields'])
    given = {r['id']: r for r in doc['rows']}
    pool = [c for c in card_ids() if 103 <= c <= 323] + [10000]
    for k in range(1, 51):
        r = random.Random(f'robot:{k}')
        if k in given:
            row = dict(given[k])
        else:
            grade = 4 if k <= 8 else min(15, 1 + k // 4)
            cards = r.sample(pool, 6)
            # The given robots' cards run from 103 to 323 and include 10000.
            for robot, card in ((2, 103), (3, 10000)):
                if k == robot and card not in cards:
                    cards[0] = card
            row = {'id': k, 'jjcLv': grade, 'roleLv': r.choice((29, 30)) if k <= 8 else 20 + k,
                   **{f'cardId{j}': c for j, c in enumerate(cards, 1)}, **{f'cardLv{j}': r.randint(71, 81) for j in range(1, 7)}}
        row['name'] = ROBOT_NAMES[(k - 1) % len(ROBOT_NAMES)] + (str(k) if k > len(ROBOT_NAMES) else '')
        t.put(k, row, k not in given)
    return t


@rule('JjcShopDef')
def _jjc_shop(doc):
    t = from_given(doc)
    money = {r['id']: r['name'] for r in _GIVEN['moneyDesc']['rows']}
    for row in t.rows.values():
        if row['tili']:
            row['name'] = f'{row["tili"]}行动力'
        elif row['moneyType']:
            row['name'] = f'{money[row["moneyType"]]} x{row["moneyNum"]}'
        elif row['cardID']:
            row['name'] = card_name(row['cardID'])
        else:
            row['name'] = arm_row(row['armID'])['name']
    return t


@rule('JjcTopDef')
def _jjc_top(doc):
    given = {r['top']: r['gloryPerHour'] for r in doc['rows']}
    t = T(doc['fields'])
    anchors = sorted(given)
    for rank in range(1, 201):
        if rank in given:
            v = given[rank]
        elif rank < anchors[-1]:
            lo = max(a for a in anchors if a < rank)
            hi = min(a for a in anchors if a > rank)
            v = given[lo] - (given[lo] - given[hi]) * (rank - lo) // (hi - lo)
        else:
            v = given[anchors[-1]] - 8 * (rank - anchors[-1])
        t.put(rank, {'top': rank, 'gloryPerHour': v}, rank not in given)
    return t


@rule('wheelWarRankAwardDef')
def _wheel_rank(doc):
    t = T(doc['fields'])
    for r in doc['rows']:
        k = r['id']
        if r['ended'] <= 25:
            n = 3 if k <= 3 else 2 if k <= 5 else 1
            items = [(3, 3, 3500), (3, 62, n), (3, 63, n), (3, 64, n)]
        else:
            i = k - 8
            items = [(3, 3, 1800 - 325 * i), (3, 1, 300000 - 25000 * i), (3, 2, 300000 - 25000 * i)]
        t.put(k, {**r, **trip(RT, items, 4)}, False)
    return t


# ---------------------------------------------------------------------------------------------
# Card growth

@rule('cardEvolveLevelDef')
def _evolve(doc):
    t = from_given(doc)
    need = {5: (30, '一'), 8: (45, '两'), 10: (60, '三')}
    for key, row in t.rows.items():
        lv = row['lvl']
        row['desc'] = '无' if lv == 0 else f'战斗中伤害提升{row["damageAdd"]}%，受到伤害降低{row["damageDec"]}%'
        if lv in need:
            l, n = need[lv]
            row['evolveDesc'] = f'卡牌等级达到{l}级，突破{n}次'
            row['evolveEffectDesc'] = '进化突破后解锁新的进化阶段'
    return t


@rule('cardRebornLevelDef')
def _reborn(doc):
    t = from_given(doc)
    need = {0: (130, 35), 5: (90, 50), 8: (115, 60), 10: (140, 65)}
    for key, row in t.rows.items():
        lv = row['lvl']
        row['desc'] = f'战斗中伤害提升{row["damageAdd"]}%，受到伤害降低{row["damageDec"]}%'
        if lv in need:
            l, s = need[lv]
            row['rebornDesc'] = f'卡牌等级达到{l}级，强化等级最低达到{s}级'
            row['rebornEffectDesc'] = '飞升后属性大幅提升'
    return t


BOND_TITLES = ['爱才如命', '生死之交', '同袍之义', '知遇之恩', '君臣相得', '并肩作战', '志同道合']


@rule('cardGuardRelationDef')
def _guard_relation(doc):
    t = T(doc['fields'])
    k = 0
    rows = list(doc['rows'])
    families = [c for c in card_ids() if card_species(c) and c not in (318, 324, 325)]
    for cid in families:
        for seq in (1, 2, 3):
            rows.append({'id': None, 'cardID': cid, 'Sequence': seq, 'guardID': families[(families.index(cid) + seq) % len(families)]})
    for i, r in enumerate(rows, 1):
        given = i <= len(doc['rows'])
        row = dict(r, id=i)
        row.update(Inspiration='未解锁缘分：' + BOND_TITLES[i % len(BOND_TITLES)], SpecialType=1 + i % 4,
                   SpecialValue=[90, 200, 100][i % 3], Attr1Type=1 + i % 2, Attr2Type=3, Attr3Type=4,
                   Attr1Value=1050, Attr2Value=1050, Attr3Value=1050)
        t.put(i, row, not given)
    return t


MATRIX_NAMES = ['神兵', '巽风', '坎水', '艮山', '坤地', '震雷', '离火', '兑泽', '乾天', '白虎', '玄武', '青龙', '朱雀', '至阴', '纯阳']
MATRIX_PRE = {0: (13, 14), 9: (1, 2), 10: (3, 4), 11: (5, 6), 12: (7, 8), 13: (9, 10), 14: (11, 12)}
MATRIX_ATTR = ['武力', '智力', '防御', '生命', '命中', '闪避', '幸运']


@rule('matrixtxt')
def _matrixtxt(doc):
    t = T([('id', 'i'), ('type', 'i'), ('lvl', 'i'), ('pos', 'i'), ('name', 's'), ('attrchg1', 's'), ('attrchg2', 's'), ('attrchg3', 's'),
           ('preset1', 's'), ('preset2', 's')])
    given = {r['id']: r for r in doc['rows']}
    k = 0
    species = sorted({card_species(c) for c in card_ids()} - {0})
    for typ in species:
        for lv in (1, 2, 3):
            for pos in list(range(1, 15)) + [0]:
                k += 1
                a = MATRIX_ATTR[(pos + typ) % len(MATRIX_ATTR)]
                b = MATRIX_ATTR[(pos + typ + 3) % len(MATRIX_ATTR)]
                row = {'id': k, 'type': typ, 'lvl': lv, 'pos': pos, 'name': MATRIX_NAMES[pos],
                       'attrchg1': f'{a}+{10 * lv * (1 + pos // 9)}', 'attrchg2': f'{b}+{5 * lv}' if pos >= 9 or pos == 0 else '',
                       'attrchg3': f'伤害提升{lv * 2}%' if pos in (0, 13, 14) else ''}
                if pos in MATRIX_PRE:
                    p1, p2 = MATRIX_PRE[pos]
                    row.update(preset1='激活' + MATRIX_NAMES[p1], preset2='激活' + MATRIX_NAMES[p2])
                if k in given:
                    assert (given[k]['type'], given[k]['lvl'], given[k]['pos'], given[k]['name']) == (typ, lv, pos, row['name'])
                t.put(k, row, k not in given)
    return t


STUNT_EFFECTS = ['武力', '智力', '防御', '生命', '命中', '闪避', '侦查', '斩杀', '幸运', '追击伤害']


@rule('stuntDef')
def _stunt(doc):
    t = T([('id', 'i'), ('desc', 's'), ('rate', 'i'), ('name', 's'), ('icon', 'i'), ('groupId', 'i'), ('weight', 'i')])
    for k in range(1, 64):
        tier, pos = (k + 20) // 21, k - 21 * ((k + 20) // 21 - 1)
        effect = STUNT_EFFECTS[pos % len(STUNT_EFFECTS)]
        team = pos % 2 == 1
        if effect in ('斩杀', '幸运'):
            rate = 350 * tier
            amount = f'{rate / 100:g}%'
        elif effect == '追击伤害':
            rate = 50 * tier
            amount = f'{rate // 10}%'
        else:
            rate = 20 * tier
            amount = str(rate)
        t.put(k, {'id': k, 'desc': ('全体：' if team else '自身：') + f'{effect}提升{amount}', 'rate': rate,
                  'name': ['初级', '中级', '高级'][tier - 1] + effect, 'icon': k, 'groupId': k,
                  'weight': 35 if team else [56, 15, 32][k % 3]}, k > 16)
    return t


@rule('cardMatrixDef')
def _card_matrix(doc):
    t = T([('ID', 'i'), ('part', 'i'), ('level', 'i')] + [(f'attrType{k}', 'i') for k in (1, 2, 3)] + [(f'attrValue{k}', 'i') for k in (1, 2, 3)])
    given = {r['_key']: r for r in doc['rows']}
    order = [(p, 1) for p in list(range(1, 15)) + [0]] + [(p, lv) for lv in (2, 3) for p in list(range(1, 15)) + [0]]
    for k, (part, lv) in enumerate(order, 1):
        row = {'ID': 2, 'part': part, 'level': lv, 'attrType1': 1 + part % 5, 'attrValue1': 10 * lv * (1 + part // 9)}
        if part >= 9 or part == 0:
            row.update(attrType2=1 + (part + 2) % 5, attrValue2=5 * lv)
        if k in given:
            assert (given[k]['part'], given[k]['level']) == (part, lv)
        t.put(k, row, k not in given)
    return t


@rule('clanWarTopAwardDef')
def _clan_top(doc):
    t = from_given(doc)
    bands = [(8, 10), (11, 20), (21, 50), (51, 100), (101, 1000), (1001, 9999)]
    for i, (a, b) in enumerate(bands):
        k = 8 + i
        t.add(k, {'id': k, 'topMin': a, 'topMax': b, **trip(RT, [(3, 42, 20 - 3 * i), (3, 30, 20 - 3 * i), (3, 39, 4 - i // 2), (3, 34, 1000 - 150 * i)], 4),
                  'leaderRewardType': 3 if i < 3 else 0, 'leaderRewardId': 42 if i < 3 else 0, 'leaderRewardNum': 40 - 10 * i if i < 3 else 0})
    return t
