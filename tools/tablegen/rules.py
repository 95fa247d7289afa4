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
    kf = key_field or doc['fields'][0][0]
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
