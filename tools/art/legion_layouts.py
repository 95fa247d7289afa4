#!/usr/bin/env python3
"""Writes the legion scene's layouts into res/Json/LegionScene: the buildings, the enlistment
screen with its rows, the hall with its pages, the application and detail panels and their rows.
Run from anywhere: python3 tools/art/legion_layouts.py."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from growth_layouts import ROOT, box, button, doc, panel, text  # noqa: E402

L = "Json/LegionScene/"
TAB_N, TAB_S = "Json/GameBaseLayer/tab_nor.png", "Json/GameBaseLayer/tab_sel.png"


def small(name, pos, title, size=(120, 50), **extra):
    return button(name, pos, list(size), title, **extra)


def label(name, pos, s, size=22, color="#fff2cc", anchor=(0, 0.5), **extra):
    w = text(name, pos, s, size, color)
    w["anchor"] = list(anchor)
    w.update(extra)
    return w


def image(name, pos, path, **extra):
    w = {"type": "ImageView", "name": name, "position": pos, "images": {"image": path}}
    w.update(extra)
    return w


def tab(name, pos, title, selected=False):
    return {"type": "CheckBox", "name": name, "position": pos, "size": [150, 56], "selected": selected,
            "images": {"background": TAB_N, "cross": TAB_S}, "children": [text("Title", [75, 28], title, 26)]}


def field(name, pos, size, placeholder=""):
    return {"type": "TextField", "name": name, "position": pos, "size": size, "anchor": [0, 0.5], "placeholder": placeholder,
            "font": {"file": "Font/FZY4JW.TTF", "size": 24, "color": "#ffffff"}, "maxLength": 40}


def navigation():
    def building(name, pos, title, color):
        return button(name, pos, [230, 150], title, normal=L + "building.png", pressed=L + "building.png",
                      color=color)
    root = panel("Navigation", [0, 0], [640, 960], [
        image("bg", [320, 480], L + "legion_bg.png", size=[640, 960]),
        building("boardRoomBtn", [170, 640], "议事厅", "#ffe0b0"),
        building("hallBuildBtn", [470, 640], "军团战", "#ffc0a0"),
        building("shopBuildBtn", [170, 440], "军团商店", "#d0f0ff"),
        building("wishBuildBtn", [470, 440], "许愿池", "#e0ffd0"),
        building("welfareBtn", [320, 250], "军团福利", "#ffffff"),
        # Bottom right, where the screens opened over the buildings keep no button of their own
        # (it stays in reach over the sign-up) and clear of the marquee's strip.
        button("warRewardBtn", [578, 132], [96, 56], "奖励", visible=False),
    ])
    return doc(root)


def enlist():
    # A page is five legions: the list holds five whole rows.
    rows = {"type": "ListView", "name": "legionList", "position": [20, 184], "size": [600, 536], "itemMargin": 4}
    bulletins = {"type": "ListView", "name": "bulletinList", "position": [20, 120], "size": [600, 620], "itemMargin": 6}
    create = panel("createLegion", [0, 0], [640, 960], bgColor="#000000", bgOpacity=160, touchEnabled=True, visible=False, children=[
        box("panelBg", [70, 300], [500, 420], "#3b2416", 240, [
            text("title", [250, 385], "创建军团", 30),
            label("nameLabel", [30, 320], "军团名称", 24),
            box("nameInputBg", [150, 295], [320, 50], "#1c120b", 255),
            label("markLabel", [30, 240], "军团旗帜", 24),
            *[image("mark_%d" % k, [190 + (k - 1) * 110, 200], L + "%d.png" % k, children=[
                image("selPic", [40, 40], L + "sel.png", visible=(k == 1))]) for k in (1, 2, 3)],
            label("costTitle", [150, 120], "花费钻石", 22),
            label("costNum", [260, 120], "1000", 24, "#ffe27a"),
            small("createBtn", [150, 50], "创建", (150, 56)),
            small("cancelBtn", [350, 50], "取消", (150, 56)),
        ]),
    ])
    root = panel("Enlist", [0, 0], [640, 960], [
        box("nineScaleBg", [10, 100], [620, 700], "#2a1a10", 255),
        box("brownBg", [10, 100], [620, 700], "#3a2414", 255),
        tab("enlistBtn", [100, 840], "军团列表", True),
        tab("bulletinBtn", [260, 840], "军团公告"),
        small("returnBtn", [570, 840], "返回", (110, 56)),
        panel("enlistPanel", [0, 0], [640, 960], [
            box("inputBg", [30, 730], [380, 52], "#1c120b", 255),
            small("searchBtn", [480, 756], "搜索", (120, 52)),
            rows,
            small("prePageBtn", [110, 140], "上一页", (140, 52)),
            small("nextPageBtn", [290, 140], "下一页", (140, 52)),
            small("establishBtn", [510, 140], "创建军团", (160, 52)),
        ]),
        panel("bulletinPanel", [0, 0], [640, 960], visible=False, children=[
            label("bulletinTitle", [30, 770], "各军团的公告", 24), bulletins]),
        create,
    ])
    return doc(root)


def legion_one():
    root = box("LegionOne", [0, 0], [600, 104], "#4a2e1c", 250, [
        image("icon", [58, 52], L + "1.png", scale=0.9),
        # The level on a plate of its own at the badge's foot, not across the badge's rim.
        box("levelBg", [78, 4], [36, 26], "#1c120b", 235),
        label("level", [96, 17], "1", 20, "#ffe27a", anchor=(0.5, 0.5)),
        label("name", [120, 82], "", 26),
        label("leaderLabel", [120, 52], "军团长", 20, "#d8c6a8"),
        label("leaderName", [200, 52], "", 20),
        label("numLabel", [330, 52], "成员人数", 20, "#d8c6a8"),
        label("memberNum", [420, 52], "", 20),
        panel("hornLabel", [120, 4], [330, 32]),
        small("applyBtn", [530, 52], "申请", (110, 50)),
        small("cancelBtn", [530, 52], "取消申请", (110, 50), visible=False),
    ])
    return doc(root)


def bulletin_one():
    root = panel("BulletinOne", [0, 0], [600, 140], [
        box("bg", [15, 5], [610, 130], "#3a2414", 245),
        image("headPic", [60, 90], "photo/smallicon/normal/492.png", scale=0.8),
        image("positionPic", [60, 35], L + "hall/map_member1.png"),
        box("levelBg", [110, 100], [60, 30], "#6a3a1a", 255),
        label("level", [118, 115], "1", 20, "#ffe27a"),
        label("legionName", [180, 115], "", 20, "#ffd27a"),
        label("roleName", [330, 115], "", 22),
        box("msgBg", [140, 10], [480, 80], "#1c120b", 200),
        button("voiceBtn", [200, 60], [84, 36], "", visible=False, children=[
            image("pic_1", [30, 18], L + "wave1.png"), image("pic_2", [50, 18], L + "wave2.png"),
            label("timeTips", [90, 18], "", 20)]),
        image("unreadTips", [300, 70], L + "unread.png"),
    ])
    return doc(root)


def hall():
    info = panel("infos_page", [0, 0], [640, 960], [
        box("infoBg", [20, 480], [600, 260], "#3a2414", 230),
        image("badge", [100, 640], L + "1.png", scale=1.3),
        label("name_label", [190, 700], "", 30),
        label("lv_label", [190, 660], "Lv.1", 24, "#ffe27a"),
        label("lvnum_label", [300, 660], "1", 24, "#ffe27a", visible=False),
        label("numTitle", [190, 620], "成员", 22, "#d8c6a8"), label("num_label", [260, 620], "", 22),
        label("leaderTitle", [360, 620], "军团长", 22, "#d8c6a8"), label("leader_label", [450, 620], "", 22),
        # The track shows the bar's length while the experience is still low.
        image("ProgressBg", [320, 540], L + "hall/exp_bar_bg.png", size=[528, 34]),
        {"type": "LoadingBar", "name": "ProgressBar", "position": [320, 540], "size": [520, 26], "percent": 0,
         "images": {"bar": L + "hall/exp_bar.png"}},
        text("Bar_label", [320, 540], "", 20),
        label("noticeTitle", [40, 440], "军团公告", 24, "#ffd27a"),
        small("notice_Btn", [560, 440], "编辑", (100, 44)),
        {"type": "Text", "name": "notice_label", "position": [40, 420], "anchor": [0, 1], "size": [560, 60], "autoSize": False,
         "text": "", "font": {"file": "Font/FZY4JW.TTF", "size": 22, "color": "#fff2cc"}},
        label("declareTitle", [40, 340], "军团宣言", 24, "#ffd27a"),
        small("declare_Btn", [560, 340], "编辑", (100, 44)),
        {"type": "Text", "name": "declare_label", "position": [40, 320], "anchor": [0, 1], "size": [560, 60], "autoSize": False,
         "text": "", "font": {"file": "Font/FZY4JW.TTF", "size": 22, "color": "#fff2cc"}},
        small("list_Btn", [530, 690], "申请列表", (150, 48), children=[image("Red_Img", [140, 42], L + "hall/red.png", visible=False)]),
        {"type": "ListView", "name": "notice_ListView", "position": [20, 110], "size": [600, 140], "itemMargin": 4},
    ])
    bottom = panel("info_page_boottom", [0, 0], [640, 100], [
        small("send_notice_Btn", [200, 60], "发布公告", (160, 52)),
        small("send_voice_Btn", [440, 60], "语音公告", (160, 52)),
    ])
    member = panel("Member_page", [0, 0], [640, 960], [
        label("memberTitle", [40, 730], "成员", 24, "#ffd27a"),
        label("memberNumlabel", [120, 730], "", 24),
        {"type": "ListView", "name": "ListView", "position": [10, 110], "size": [620, 590], "itemMargin": 6},
    ])
    chat = panel("chat_page", [0, 0], [640, 960], [])
    chat_list = {"type": "ListView", "name": "chat_ListView", "position": [10, 200], "size": [620, 540], "itemMargin": 4}
    chat_bottom = panel("chat_bottom", [0, 100], [640, 90], [
        small("send_Btn", [200, 45], "发言", (160, 52)),
        small("voice_Btn", [440, 45], "按住说话", (160, 52)),
    ])
    edit = panel("editBoxlayer", [0, 0], [640, 960], bgColor="#000000", bgOpacity=160, touchEnabled=True, visible=False, children=[
        box("editBg", [70, 380], [500, 240], "#3b2416", 245, [
            box("inputBg", [20, 90], [460, 120], "#1c120b", 255),
            small("done_Btn", [150, 40], "确定", (140, 52)),
            small("editClose_Btn", [350, 40], "关闭", (140, 52)),
        ]),
    ])
    root = panel("LegionHallLayer", [0, 0], [640, 960], [
        box("nine", [0, 100], [640, 660], "#24160d", 255),
        tab("inofs_Btn", [90, 795], "信息", True), tab("member_Btn", [250, 795], "成员"), tab("chat_Btn", [410, 795], "聊天"),
        small("back_Btn", [570, 795], "返回", (100, 52)),
        info, bottom, box("MemberGrayBg", [10, 100], [620, 650], "#2a1a10", 200), member, chat, chat_list, chat_bottom,
        image("recordingPic", [320, 520], L + "hall/recording.png", visible=False, children=[image("loadingPic", [80, 80], L + "hall/loading.png")]),
        edit,
    ])
    for w in root["children"]:
        if w["name"] in ("MemberGrayBg", "Member_page", "chat_page", "chat_ListView", "chat_bottom"):
            w["visible"] = False
    return doc(root)


def apply_layer():
    root = panel("ApplyLayer", [0, 0], [640, 960], [
        box("nine", [0, 100], [640, 660], "#24160d", 255),
        label("applyTitle", [40, 730], "申请列表", 28, "#ffd27a"),
        label("applylabel", [220, 730], "0/50", 24),
        small("back_Btn", [560, 730], "返回", (110, 52)),
        {"type": "ListView", "name": "ListView", "position": [10, 110], "size": [620, 590], "itemMargin": 6},
    ])
    return doc(root)


def member_row(name, apply=False):
    kids = [
        box("ItemBg", [0, 0], [620, 110], "#4a2e1c", 230),
        image("head", [55, 55], "photo/smallicon/normal/492.png", scale=0.8),
        button("head_Btn", [55, 55], [90, 90], "", normal=L + "clear.png", pressed=L + "clear.png"),
        label("name_label", [110, 85], "", 24),
        # The member's own level and the total level of the member's team.
        label("lvname_label", [110, 50], "等级", 19, "#d8c6a8"), label("lv_label", [160, 50], "", 19),
        label("teamLvName_label", [240, 50], "队伍总等级", 19, "#d8c6a8"), label("teamLv_label", [340, 50], "", 19),
    ]
    if apply:
        kids += [small("consent_Btn", [470, 55], "同意", (100, 48)), small("repulse_Btn", [570, 55], "拒绝", (90, 48))]
    else:
        kids += [
            image("pos_Img", [250, 88], L + "hall/map_member1.png"),
            label("allcontribute_label", [110, 18], "累计贡献", 19, "#d8c6a8"), label("allcon_label", [190, 18], "", 19),
            label("contribute_label", [250, 18], "今日贡献", 19, "#d8c6a8"), label("con_label", [330, 18], "", 19),
            label("rank_label", [420, 85], "排名", 19, "#d8c6a8"), label("rank_num", [500, 85], "", 19),
            label("score_label", [420, 50], "积分", 19, "#d8c6a8"), label("score_num", [500, 50], "", 19),
            label("online_label", [420, 18], "", 19),
            button("infos_Btn", [575, 55], [60, 90], "详情", normal=L + "clear.png", pressed=L + "clear.png"),
        ]
    return doc(panel(name, [0, 0], [620, 110], kids))


def team_detail():
    slots = []
    for i in range(1, 7):
        x = 90 + (i - 1) * 92
        slots.append(panel("Slot_%d" % i, [x - 40, 360], [80, 110], [
            image("Icon", [40, 60], "photo/smallicon/normal/492.png", scale=0.7),
            image("border", [40, 60], "border/s_greenkuang.png", scale=0.7),
            image("LvPic", [20, 22], L + "hall/lv.png"),
            {"type": "TextBMFont", "name": "LvFNT", "position": [50, 22], "text": "1", "font": {"file": "num/lvNum2.fnt"}},
            *[image("star_%d" % s, [40 - 30 + s * 10, 5], L + "hall/star.png", scale=0.5) for s in range(1, 6)],
        ]))
    root = panel("TeamDetail", [0, 0], [640, 960], bgColor="#000000", bgOpacity=170, touchEnabled=True, children=[
        box("detailBg", [40, 250], [560, 480], "#3b2416", 245, [
            image("headIcon", [80, 400], "photo/smallicon/normal/492.png"),
            {"type": "TextBMFont", "name": "LvFNT", "position": [80, 340], "text": "", "font": {"file": "num/lvNum2.fnt"}},
            label("playerName_label", [160, 430], "", 28),
            label("serTitle", [160, 390], "服务器", 20, "#d8c6a8"), label("ser_label", [250, 390], "", 20),
            label("teamTitle", [160, 355], "队伍总等级", 20, "#d8c6a8"), label("allTeamlv_label", [280, 355], "", 20),
            label("rankTitle", [360, 355], "竞技排名", 20, "#d8c6a8"), label("ranking_label", [460, 355], "", 20),
        ]),
        *slots,
        small("quit_Btn", [320, 300], "退出军团", (150, 52)),
        small("lift_Btn", [200, 300], "升为副团长", (160, 52)),
        small("relieve_Btn", [200, 300], "解除职位", (160, 52)),
        small("alternate_Btn", [440, 300], "转让团长", (160, 52)),
        small("kick_Btn", [440, 300], "请出军团", (160, 52)),
    ])
    return doc(root)


def main():
    out = os.path.join(ROOT, "LegionScene")
    os.makedirs(out, exist_ok=True)
    files = {"Navigation.json": navigation(), "Enlist.json": enlist(), "LegionOne.json": legion_one(),
             "BulletinOne.json": bulletin_one(), "LegionHallLayer.json": hall(), "ApplyLayer.json": apply_layer(),
             "Memberlist.json": member_row("Memberlist"), "Applylist.json": member_row("Applylist", True),
             "TeamDetail.json": team_detail()}
    for name, d in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(d, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
