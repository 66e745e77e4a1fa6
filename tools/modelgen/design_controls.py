"""Design of the page table's control rows.

Each page's controls are the names that follow the page's name in the RPD name list, in list
order, with a radio list expanded into one row per button (its value symbols). The kind follows
the word of the name; the given rows keep their given fields."""
import re

KIND_TOTALS = {1: 377, 2: 127, 4: 42, 21: 314, 22: 147, 23: 21, 41: 94, 42: 6, 43: 6, 47: 27,
               48: 106, 49: 1, 50: 2, 61: 101, 63: 46, 81: 12, 82: 4, 84: 14, 105: 2}

# Given rows: name -> fields.
GIVEN = {
    "RPD_IDC_PRESET_ICONLIST": dict(id=2001, kind=50, help=0, linked=2039, change=1),
    "RPD_IDC_PRESET_BUTTON_CHANGE": dict(id=2003, kind=21, help=10108, tip=2503),
    "RPD_IDC_PRESET_STATIC_SOURCETRAY": dict(id=2006, kind=1, help=10102, info=2004,
                                             lock_text=10204),
    "RPD_IDC_PRESET_CHOICE_SOURCETRAY": dict(id=2007, kind=48, help=10102, extra=4),
    "RPD_IDC_PRESET_BMP_ORIENTATION": dict(id=2025, kind=2, help=10109, linked=563),
    "RPD_RADIOLIST_1": dict(help=10109),
    "RPD_IDC_PRESET_EDIT_COPIES": dict(id=2029, kind=63, help=10112),
    "RPD_IDC_PRESET_SPIN_COPIES": dict(id=2030, kind=23, help=10112, linked=2029),
    "RPD_IDC_EDIT_EDIT_MARGIN": dict(id=2470, kind=63, flags=0x80000000),
    "RPD_IDC_OTHERS_CHOICE_EMFSPOOL": dict(id=2478, kind=22),
    "RPD_IDC_MAINTENANCE_EDIT_HELP": dict(id=2146, kind=61),
    "RPD_IDC_MAINTENANCE_EDIT_PRESETNAME": dict(id=2145, kind=61),
    "RPD_IDC_MAINTENANCE_ICONLIST": dict(id=2139, kind=50),
    "RPD_IDC_BASIC_STATIC_PREVIEW": dict(id=2039),
    "RPD_IDC_OPTION_CHOICE_SOURCE": dict(kind=105),
    "RPD_IDC_ADDRESS_ADDRESSLIST": dict(kind=105),
}
# Controls that other tables name by id (setting links, the adjust-object variants).
GIVEN_IDS = {
    "RPD_IDC_PRESET_CHOICE_SOURCETRAY2": 2007, "RPD_IDC_BASIC_CHOICE_MEDIATYPE": 2064,
    "RPD_IDC_BASIC_CHOICE_OUTPUT": 2066, "RPD_IDC_PRESET_CHOICE_PAPERSIZE2": 2017,
    "RPD_IDC_BASIC_CHOICE_PRINTSIZE": 2053, "RPD_IDC_BASIC_CHOICE_PRINT_TYPE": 2041,
    "RPD_IDC_BASIC_CHOICE_COVER2": 2071, "RPD_IDC_BASIC_CHOICE_MARKPAPER2": 2073,
    "RPD_IDC_USER_QUALITY_CHOICE_DITHERING": 2258, "RPD_IDC_USER_QUALITY_CHOICE_ICMMODE": 2256,
    "RPD_IDC_USER_QUALITY_CHOICE_GLAYMODE": 2260, "RPD_IDC_ICM_CHOICE_INTENT": 2574,
    "RPD_IDC_USER_OTHERS_CHOICE_COLORREVISION": 2820,
    "RPD_IDC_USER_QUALITY_EDIT_BRIGHTNESS": 2263, "RPD_IDC_USER_QUALITY_EDIT_CONTRAST": 2266,
    "RPD_IDC_USER_QUALITY_EDIT_SATURATION": 2269, "RPD_IDC_USER_QUALITY_EDIT_COLORBALANCER": 2272,
    "RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEG": 2274, "RPD_IDC_USER_QUALITY_EDIT_COLORBALANCEB": 2276,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_BRIGHTNESS": 2264,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_CONTRAST": 2267,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_SATURATION": 2270,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER": 2273,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG": 2275,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB": 2277,
}
# Control ids that the design names together with the control's name.
QUOTED_IDS = {
    "RPD_IDC_PRESET_ICONLIST": 2001, "RPD_IDC_PRESET_BUTTON_MAINTENANCE": 2002,
    "RPD_IDC_PRESET_BUTTON_CHANGE": 2003, "RPD_IDC_PRESET_STATIC_SOURCETRAY": 2006,
    "RPD_IDC_PRESET_CHOICE_SOURCETRAY": 2007, "RPD_IDC_PRESET_CHOICE_SOURCETRAY2": 2007,
    "RPD_IDC_PRESET_CHOICE_PAPERSIZE": 2017, "RPD_IDC_PRESET_CHOICE_PRINTSIZE": 2023,
    "RPD_IDC_PRESET_BMP_ORIENTATION": 2025, "RPD_IDC_PRESET_EDIT_COPIES": 2029,
    "RPD_IDC_PRESET_SPIN_COPIES": 2030, "RPD_IDC_PRESET_CHOICE_PRINTTYPE": 2032,
    "RPD_IDC_PRESET_BUTTON_DEFAULT": 2034, "RPD_IDC_BASIC_CHOICE_PRESETNAME": 2036,
    "RPD_IDC_BASIC_BUTTON_MAINTENANCE": 2037, "RPD_IDC_BASIC_BUTTON_PRESETSAVE": 2038,
    "RPD_IDC_BASIC_STATIC_PREVIEW": 2039, "RPD_IDC_BASIC_CHOICE_PRINTSIZE": 2053,
    "RPD_IDC_BASIC_CHOICE_OUTPUT": 2066, "RPD_IDC_BASIC_BMP_PRINTER": 2067,
    "RPD_IDC_EDIT_CHOICE_PRESETNAME": 2078, "RPD_IDC_EDIT_BUTTON_MAINTENANCE": 2079,
    "RPD_IDC_EDIT_BUTTON_PRESETSAVE": 2080, "RPD_IDC_EDIT_CHOICE_NUP": 2082,
    "RPD_IDC_EDIT_CHOICE_NUP_TYPE": 2085, "RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE": 2087,
    "RPD_IDC_EDIT_CHOICE_STAMP": 2088, "RPD_IDC_EDIT_CHOICE_STAMP_TYPE": 2089,
    "RPD_IDC_EDIT_BUTTON_STAMP": 2090, "RPD_IDC_EDIT_BUTTON_CHARSTAMP": 2091,
    "RPD_IDC_EDIT_BUTTON_IMAGESTAMP": 2092, "RPD_IDC_EDIT_BUTTON_DEFAULT": 2093,
    "RPD_IDC_FINISH_CHOICE_PRESETNAME": 2095, "RPD_IDC_FINISH_BUTTON_MAINTENANCE": 2096,
    "RPD_IDC_FINISH_BUTTON_PRESETSAVE": 2097, "RPD_IDC_FINISH_CHOICE_STAPLE_TYPE": 2100,
    "RPD_IDC_FINISH_CHOICE_PUNCH": 2101, "RPD_IDC_FINISH_CHOICE_PUNCH_TYPE": 2102,
    "RPD_IDC_OTHERS_CHOICE_PRESETNAME": 2109, "RPD_IDC_OTHERS_BUTTON_MAINTENANCE": 2114,
    "RPD_IDC_OTHERS_BUTTON_PRESETSAVE": 2115, "RPD_IDC_PRINTQUALITY_CHOICE_USER": 2133,
    "RPD_IDC_PRINTQUALITY_CHOICE_USER_TYPE": 2134, "RPD_IDC_PRINTQUALITY_BUTTON_USER": 2136,
    "RPD_IDC_MAINTENANCE_ICONLIST": 2139, "RPD_IDC_MAINTENANCE_BUTTON_PRESET_DELETE": 2140,
    "RPD_IDC_MAINTENANCE_BUTTON_REFRESH": 2141, "RPD_IDC_MAINTENANCE_BUTTON_PRESET_LOAD": 2142,
    "RPD_IDC_MAINTENANCE_BUTTON_MOVEBACK": 2143, "RPD_IDC_MAINTENANCE_BUTTON_MOVENEXT": 2144,
    "RPD_IDC_MAINTENANCE_EDIT_PRESETNAME": 2145, "RPD_IDC_MAINTENANCE_EDIT_HELP": 2146,
    "RPD_IDC_MAINTENANCE_STATUS": 2148, "RPD_IDC_OPTION_CHOICE_OPTION": 2164,
    "RPD_IDC_OPTION_CHOICE_PAPERSIZE": 2168, "RPD_IDC_OPTION_CHOICE_PAPERMEDIA": 2170,
    "RPD_IDC_FREESIZE_CHOICE_SOURCETRAY": 2217, "RPD_IDC_FREESIZE_BUTTON_DEFAULT": 2227,
    "RPD_IDC_USER_QUALITY_SAMPLE": 2249, "RPD_IDC_USER_QUALITY_CHOICE_ICMMODE": 2256,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCER": 2273,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEG": 2275,
    "RPD_IDC_USER_QUALITY_SCROLLBAR_COLORBALANCEB": 2277, "RPD_IDC_USER_QUALITY_EDIT_NAME": 2281,
    "RPD_IDC_USER_TTF_STATIC_DEVICE": 2289, "RPD_IDC_USER_TTF_STATIC_TTF": 2290,
    "RPD_IDC_USER_OTHERS_CHOICE_TONERSAVE": 2303, "RPD_IDC_STAMP_CHAR_EDIT_NAME": 2310,
    "RPD_IDC_STAMP_CHAR_EDIT_CHAR": 2312, "RPD_IDC_STAMP_CHAR_CHOICE_FONT": 2314,
    "RPD_IDC_STAMP_CHAR_BUTTON_DEFAULT": 2330, "RPD_IDC_STAMP_IMAGE_EDIT_NAME": 2339,
    "RPD_IDC_STAMP_IMAGE_EDIT_FILE": 2341, "RPD_IDC_STAMP_IMAGE_BUTTON_DEFAULT": 2347,
    "RPD_IDC_MARGIN_EDIT_FACE_MM": 2352, "RPD_IDC_MARGIN_EDIT_BACK_MM": 2355,
    "RPD_IDC_MARGIN_BUTTON_DEFAULT": 2357, "RPD_IDC_VERSION_STATIC_DRIVER_VERSION": 2361,
    "RPD_IDC_FREESIZE_CHOICE_ENTRY": 2364, "RPD_IDC_FREESIZE_EDIT_NAME": 2365,
    "RPD_IDC_TTF_STATIC_LIST": 2380, "RPD_IDC_TTF_STATIC_TTF": 2382,
    "RPD_IDC_TTF_CHOICE_DEVICEFONT": 2384, "RPD_IDC_TTF_CHOICE_TTF": 2385,
    "RPD_IDC_BASIC_EDIT_NAME": 2388, "RPD_IDC_EDIT_EDIT_NAME": 2389,
    "RPD_IDC_FINISH_EDIT_NAME": 2390, "RPD_IDC_OTHERS_EDIT_NAME": 2391,
    "RPD_IDC_MARGIN_EDIT_MARGIN": 2396, "RPD_IDC_EDIT_BUTTON_STAMP_DEL": 2406,
    "RPD_IDC_EDIT_BUTTON_OVERLAY": 2407, "RPD_IDC_PRESET_EDIT_PRESETNAME": 2408,
    "RPD_IDC_INIT_STATIC_TRAY1": 2410, "RPD_IDC_SAVE_PRESET_EDIT_PRESETNAME": 2452,
    "RPD_IDC_SAVE_PRESET_EDIT_HELP": 2453, "RPD_IDC_SAVE_USER_EDIT_NAME": 2455,
    "RPD_IDC_SAVE_USER_CHOICE_USER_TYPE": 2457, "RPD_IDC_EDIT_CHOICE_NUP_TYPE_LAND": 2466,
    "RPD_IDC_EDIT_CHOICE_DUPLEX_TYPE_LAND": 2467, "RPD_IDC_EDIT_EDIT_MARGIN": 2470,
    "RPD_IDC_FINISH_CHOICE_STAPLE_TYPE_LAND": 2476, "RPD_IDC_FINISH_CHOICE_PUNCH_TYPE_LAND": 2477,
    "RPD_IDC_OTHERS_CHOICE_EMFSPOOL": 2478, "RPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEDOWN": 2502,
    "RPD_IDC_USER_QUALITY_BUTTON_COLORBALANCEUP": 2503, "RPD_IDC_ICM_CHOICE_TYPE": 2572,
    "RPD_IDC_ICM_CHOICE_INTENT": 2574, "RPD_IDC_OVERLAY_BUTTON_DEFAULT": 2581,
    "RPD_IDC_OVERLAY_EDIT_NAME": 2584, "RPD_IDC_OVERLAY_EDIT_FILE": 2586,
    "RPD_IDC_MARGIN_EDIT_MARGIN_TB": 2605, "RPD_IDC_HF_CHOICE_FONT": 2647,
    "RPD_IDC_INPUT_HF_EDIT_STRING": 2667, "RPD_IDC_FREE_EDIT_LENGTH1": 2682,
    "RPD_IDC_FREE_EDIT_LENGTH2": 2683, "RPD_IDC_FREE_EDIT_LENGTH3": 2684,
    "RPD_IDC_FREE_SPIN_LENGTH1": 2685, "RPD_IDC_FREE_SPIN_LENGTH2": 2686,
    "RPD_IDC_FREE_SPIN_LENGTH3": 2687, "RPD_IDC_FREE_EDIT_WIDTH1": 2689,
    "RPD_IDC_FREE_EDIT_WIDTH2": 2690, "RPD_IDC_FREE_EDIT_WIDTH3": 2691,
    "RPD_IDC_FREE_SPIN_WIDTH1": 2692, "RPD_IDC_FREE_SPIN_WIDTH2": 2693,
    "RPD_IDC_FREE_SPIN_WIDTH3": 2694, "RPD_IDC_FREE_CHOICE_SOURCETRAY": 2697,
    "RPD_IDC_FREE_BUTTON_DEFAULT": 2704, "RPD_IDC_MAINTENANCE_BUTTON_PRESET_SAVE": 2705,
    "RPD_IDC_CVRMARK_CHOICE_PRESETNAME": 2713, "RPD_IDC_CVRMARK_BUTTON_MAINTENANCE": 2714,
    "RPD_IDC_CVRMARK_BUTTON_PRESETSAVE": 2715, "RPD_IDC_CVRMARK_EDIT_NAME": 2733,
    "RPD_IDC_BACKCOVER_CHOICE_TRAY": 2752, "RPD_IDC_CHAPTER_CHOICE_TRAY": 2771,
    "RPD_IDC_CHAPTER_CHOICE_KIND": 2781, "RPD_IDC_CHAPTER_CHOICE_PRINT": 2791,
    "RPD_IDC_CHAPTER_BUTTON_ADD": 2792, "RPD_IDC_CHAPTER_CHOICE_CHAPTER": 2800,
    "RPD_IDC_CHAPTER_BUTTON_DELL": 2802, "RPD_IDC_CHAPTER_BUTTON_DELLALL": 2803,
    "RPD_IDC_CVRMARK_CHOICE_CHAPTERLIST": 2813, "RPD_IDC_HIDDEN_FUNC": 2817,
    "RPD_IDC_CMM_EDIT_NAME": 2823, "RPD_IDC_CMM_EDIT_FILE": 2825,
    "RPD_IDC_CMM_BUTTON_REFERENCE": 2826, "RPD_IDC_FINISH_CHOICE_Z_FOLD_TYPE": 2895,
    "RPD_IDC_MASTERPRINT_CHOICE_PRESETNAME": 2921, "RPD_IDC_MASTERPRINT_BUTTON_MAINTENANCE": 2922,
    "RPD_IDC_MASTERPRINT_BUTTON_PRESETSAVE": 2923, "RPD_IDC_MASTERPRINT_EDIT_NAME": 2924,
    "RPD_IDC_EDIT_CHOICE_ILLEGALCOPY_PROTECT": 2928,
    "RPD_IDC_EDIT_BUTTON_ILLEGALCOPY_PROTECT": 2929,
    "RPD_IDC_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW": 2931,
    "RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_COLOR": 2937,
    "RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE": 2941,
    "RPD_IDC_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW": 2943,
    "RPD_IDC_ILLEGALCOPY_PROTECT_CHOICE_FONT": 2948,
    "RPD_IDC_ILLEGALCOPY_PROTECT_BUTTON_DEFAULT": 2973,
    "RPD_IDC_EDIT_BMP_ILLEGALCOPY_PROTECT": 2974, "RPD_IDC_PRESET_BUTTON_UTILITY": 3010,
    "RPD_IDC_DENSITY_SCROLLBAR_TEXT": 3032, "RPD_IDC_DENSITY_SCROLLBAR_LINE": 3035,
    "RPD_IDC_DENSITY_SCROLLBAR_PHOTO": 3038, "RPD_IDC_DENSITY_BMP_SAMPLE": 3039,
    "RPD_IDC_VERSION2_BMP_BRAND": 3085, "RPD_IDC_MASTERPRINT2_CHOICE_PRESETNAME": 3112,
    "RPD_IDC_MASTERPRINT2_EDIT_NAME": 3113, "RPD_IDC_MASTERPRINT2_BUTTON_MAINTENANCE": 3114,
    "RPD_IDC_MASTERPRINT2_BUTTON_PRESETSAVE": 3115, "RPD_IDC_BASIC_BMP_EXTENSIONS": 3203,
}
TEMPLATE_IDS = {"OK": 1, "CANCEL": 2, "CLOSE": 8, "HELP": 9, "YES": 6, "NO": 7}
TEMPLATE_HELP = {"OK": 101, "CANCEL": 102, "HELP": 103}


def page_blocks(names, pages):
    """For each page (id, name, count): the names of its controls."""
    pset = {p[1] for p in pages}
    idx = {n: i for i, n in enumerate(names)}
    out = []
    for pid, pname, count in pages:
        i = idx[pname] + 1
        block = []
        while i < 1923 and names[i] not in pset:
            block.append(names[i])
            i += 1
        out.append(block)
    return out


def word_kind(name, setting_type, has_symbols):
    """Kind of a control by the word of its name."""
    if name.startswith("RPD_RADIOLIST_"):
        return 41, "radio button"
    m = re.search(r"_(OK|CANCEL|CLOSE|HELP|YES|NO)$", name)
    if m and not name.startswith("RPD_IDC_"):
        return 21, "template button"
    m = re.fullmatch(r"RPD_ITEM_(\d{4})\d?", name)
    if m:
        # Items of the common file dialog templates, by their standard ids.
        base = int(m.group(1))
        return {1120: (42, "file list"), 1121: (47, "folder list"), 1136: (43, "file-type combo"),
                1137: (47, "drive combo"), 1152: (61, "file name edit"),
                1037: (21, "help button")}.get(base, (1, "file dialog label"))
    w = name.split("_")
    if name == "RPD_IDC_HIDDEN_FUNC":
        return 49, "owner-drawn list of hidden functions"
    if re.search(r"_PREVIEW\d*$|_SAMPLE$", name) and "BMP" not in w and "CHOICE" not in w:
        return 2, "preview picture"
    if re.search(r"(_LIST|_SELECT_TTF)$", name):
        return 47, "owner-drawn list"
    kinds = ["ICONLIST", "SPIN", "SCROLLBAR", "EDIT", "STATUS", "COMMBO", "COMBO", "CHOICE",
             "BUTTON", "BMP", "GROUP", "STATIC"]
    word = next((x for x in w[3:] if x in kinds), None)
    if word == "ICONLIST":
        return 50, "icon list"
    if word == "SPIN":
        return (81, "spin of a unit edit") if re.search(r"_(FREESIZE|FREE)_", name) else (23, "spin")
    if word == "SCROLLBAR":
        return (82, "slider") if "ILLEGALCOPY" in w else (84, "slider")
    if word == "EDIT" and "STATIC" in w:
        return 1, "static text showing a value"
    if word == "EDIT":
        if setting_type in (7, 10, 8, 11) or re.search(r"(NAME|FILE|PASSWORD|USER|KEY|CHAR|TELNO|"
                                                       r"STRING|HELP|USERCODE|USERID|DOCUMENT|"
                                                       r"OWNER|VERSION|SYSTEM|KOLT)", name):
            return 61, "text edit"
        return 63, "numeric edit"
    if word in ("COMMBO", "COMBO"):
        return 48, "combo box of a setting's values"
    if word == "CHOICE":
        return (48, "choice with pictures") if has_symbols else (22, "check box")
    if word == "BUTTON":
        return 21, "picture button"
    if word == "BMP":
        return 2, "layered picture"
    if word == "GROUP":
        return 4, "group frame"
    if name.startswith("RPD_ITEM_"):
        return 1, "file dialog item"
    return 1, "static text"


def balance_kinds(rows, value_count):
    """Bring the kinds to the given per-kind counts. rows: dicts with name, kind, reason,
    setting_type, given; value_count(row) tells how many values the control offers. Rows move
    along preferred transitions first (a status static is an owner-drawn list, the choices
    with most values are lists with pictures, the rest check boxes or buttons), then in table
    order from the end."""
    def counts():
        c = {}
        for r in rows:
            c[r["kind"]] = c.get(r["kind"], 0) + 1
        return c

    def move(src, dst, key, why, pred=lambda r: True):
        c = counts()
        n = min(c.get(src, 0) - KIND_TOTALS.get(src, 0), KIND_TOTALS.get(dst, 0) - c.get(dst, 0))
        if n <= 0:
            return
        cands = [r for r in rows if r["kind"] == src and not r["given"] and pred(r)]
        cands.sort(key=key)
        for r in cands[:n]:
            r["kind"] = dst
            r["reason"] = why

    move(1, 47, lambda r: (0 if "STATUS" in r["name"] else 1, r["order"]),
         "status display drawn as a list", lambda r: "STATUS" in r["name"])
    move(22, 48, lambda r: (-value_count(r), r["order"]), "choice of many values: list with pictures")
    move(63, 61, lambda r: (0 if r["setting_type"] == 0 else 1, -r["order"]),
         "edit of a value shown as text")
    move(22, 61, lambda r: (0 if r["setting_type"] in (7, 10, 8, 11) else 1, -r["order"]),
         "choice entered as text")
    move(22, 21, lambda r: (0 if r["setting_type"] == 0 else 1, -r["order"]),
         "switch drawn as a picture button")
    c = counts()
    while any(c.get(k, 0) != v for k, v in KIND_TOTALS.items()):
        src = next(k for k in sorted(c) if c[k] > KIND_TOTALS.get(k, 0))
        dst = next(k for k in sorted(KIND_TOTALS) if c.get(k, 0) < KIND_TOTALS[k])
        move(src, dst, lambda r: -r["order"], "kind balanced to the given per-kind counts")
        c = counts()


# Ids that feature modules name; no other control may take them.
RESERVED_IDS = {2384, 2679, 2680, 3069, 3070, 11111, 22222}
# The 35 paired unit edits and spins that keep their values while hidden.
UNIT_PAIRS = {"RPD_IDC_EDIT_EDIT_MARGIN", "RPD_IDC_EDIT_EDIT_SHIFT_Y", "RPD_IDC_EDIT_EDIT_MARGIN_FACE",
              "RPD_IDC_EDIT_EDIT_MARGIN_BACK", "RPD_IDC_MARGIN_EDIT_MARGIN",
              "RPD_IDC_MARGIN_SPIN_MARGIN", "RPD_IDC_MARGIN_EDIT_MARGIN_TB"}
LOCK_TEXT_ROWS = ["RPD_IDC_PRESET_STATIC_SOURCETRAY", "RPD_IDC_PRESET_STATIC_MEDIATYPE",
                  "RPD_IDC_PRESET_STATIC_PRINTTYPE", "RPD_IDC_PRESET_STATIC_COLOR",
                  "RPD_IDC_BASIC_STATIC_SOURCETRAY", "RPD_IDC_BASIC_STATIC_MEDIATYPE",
                  "RPD_IDC_BASIC_STATIC_PRINT_TYPE", "RPD_IDC_BASIC_STATIC_COLOR",
                  "RPD_IDC_EDIT_STATIC_NUP", "RPD_IDC_EDIT_STATIC_DUPLEX",
                  "RPD_IDC_USER_QUALITY_STATIC_RESOLUTION", "RPD_IDC_USER_QUALITY_STATIC_GLAYMODE",
                  "RPD_IDC_HF_STATIC_FONT", "RPD_IDC_HF_STATIC_SIZE", "RPD_IDC_HF_STATIC_DATE_POS",
                  "RPD_IDC_HF_STATIC_PAGE_POS", "RPD_IDC_HF_STATIC_STR_POS",
                  "RPD_IDC_OPTION_STATIC_SOURCE"]
LOCK_SETTING_ROWS = {"RPD_IDC_EDIT_CHOICE_NUP_KIND": 10421,
                     "RPD_IDC_PRINTQUALITY_CHOICE_OUTPUT_RESOLUTION": 10425}
INFO_TEXTS = {"RPD_IDC_LIMITATION_CHOICE_SOURCETRAY": 10201,
              "RPD_IDC_LIMITATION_CHOICE_PRINT_TYPE": 10202,
              "RPD_IDC_LIMITATION_CHOICE_MEDIATYPE": 10203, "RPD_IDC_LIMITATION_CHOICE_COLOR": 10210}


def is_unit_pair(name):
    if name in UNIT_PAIRS:
        return True
    if re.search(r"_(EDIT|SPIN)_", name) and (re.search(r"_(MM|INCH|MISC)$", name) or
                                              re.match(r"RPD_IDC_FREE_(EDIT|SPIN)_", name)):
        return True
    return False


def design(pages, blocks, keys, setting_of, radio_codes, setting_type, value_count):
    """Control rows of every page: list of (page id, row dict)."""
    rows = []
    order = 0
    for (pid, pname, count), block in zip(pages, blocks):
        for n in block:
            k, why = word_kind(n, setting_type(n), radio_codes.get(n) is not None or value_count(n) > 0)
            g = GIVEN.get(n, {})
            if "kind" in g:
                k, why = g["kind"], "given"
            fixed = "kind" in g or k in (41, 23, 81, 82, 84, 50, 105, 42, 43, 49)
            buttons = radio_codes.get(n) if n.startswith("RPD_RADIOLIST_") else None
            for b in range(len(buttons) if buttons else 1):
                rows.append(dict(page=pid, name=n, kind=k, reason=why, given=fixed, order=order,
                                 setting_type=setting_type(n), button=b))
                order += 1
    balance_kinds(rows, lambda r: value_count(r["name"]))
    # Control ids.
    used = set(RESERVED_IDS)
    for r in rows:
        n = r["name"]
        cid = None
        m = re.search(r"_(OK|CANCEL|CLOSE|HELP|YES|NO)$", n)
        if m and not n.startswith("RPD_IDC_"):
            cid, prov = TEMPLATE_IDS[m.group(1)], "given template button"
        elif n.startswith("RPD_ITEM_"):
            cid, prov = int(n[len("RPD_ITEM_"):]), "derived from the name"
        elif re.fullmatch(r"RPD_IDC_BASIC_STATIC_PREVIEW\d*", n):
            cid, prov = 2039, "given: the preview picture"
        elif n.startswith("RPD_RADIOLIST_"):
            cid, prov = radio_codes[n][r["button"]], "the button's option code"
        elif "id" in GIVEN.get(n, {}):
            cid, prov = GIVEN[n]["id"], "given"
        elif n in GIVEN_IDS:
            cid, prov = GIVEN_IDS[n], "named by a shared table"
        elif n in QUOTED_IDS:
            cid, prov = QUOTED_IDS[n], "given with the control's name"
        if cid is not None:
            r["id"], r["id_prov"] = cid, prov
            used.add(cid)
    nxt = 2002
    for r in rows:
        if "id" in r:
            continue
        while nxt in used:
            nxt += 1
        r["id"], r["id_prov"] = nxt, "designed"
        used.add(nxt)
    by_name_id = {}
    for r in rows:
        by_name_id.setdefault((r["page"], r["name"]), r["id"])
    for r in rows:
        n = r["name"]
        g = GIVEN.get(n, {})
        base = "RPD_IDC_BASIC_STATIC_PREVIEW" if re.fullmatch(r"RPD_IDC_BASIC_STATIC_PREVIEW\d*", n) else n
        r["key"] = keys[base]
        m = re.search(r"_(OK|CANCEL|HELP)$", n)
        r["help"] = g.get("help", TEMPLATE_HELP[m.group(1)] if m and not n.startswith("RPD_IDC_")
                          else 104 if n.endswith("_BUTTON_DEFAULT") else 0)
        r["tip"] = g.get("tip", 0)
        r["info"] = g.get("info", INFO_TEXTS.get(n, 0))
        linked = g.get("linked", 0)
        if not linked and r["kind"] in (23, 81, 82, 84):
            edit = re.sub(r"_(SPIN|SCROLLBAR)_", "_EDIT_", n)
            linked = by_name_id.get((r["page"], edit), 0)
        r["linked"] = linked
        r["change"] = g.get("change", 0)
        r["extra"] = g.get("extra", 0)
        r["flags"] = 0x80000000 if is_unit_pair(n) else 0
        r["lock_text"] = 10204 if n in LOCK_TEXT_ROWS else 0
        r["lock_setting"] = LOCK_SETTING_ROWS.get(n, 0)
    return rows
