"""The preset outfits, for the contact sheet's compositions."""

PRESETS: dict[str, dict[str, str]] = {
    "cupcake": {"body": "c01", "expression": "w13", "hat": "h19", "held": "t01"},
    "turtle": {"body": "c04", "expression": "w12", "hat": "h20", "necklace": "a06", "held": "t02"},
    "beret": {"body": "c06", "expression": "w07", "glasses": "e02", "hat": "h15", "pet": "p02"},
    "scientist": {"body": "c14", "expression": "w07", "glasses": "e03", "necklace": "a07", "held": "t09"},
    "snorkel": {"body": "c05", "expression": "w08", "glasses": "e05", "hat": "h05", "necklace": "a01"},
    "shutterbug": {"body": "c15", "expression": "w09", "glasses": "e10", "hat": "h04", "necklace": "a02",
                   "held": "t14"},
    "catdad": {"body": "c16", "expression": "w10", "mustache": "k01", "pet": "p05"},
    "captain": {"body": "c10", "expression": "w01", "mustache": "k02", "hat": "h03", "necklace": "a03",
                "pet": "p12"},
    "princess": {"body": "c07", "expression": "w04", "hat": "h22", "necklace": "a05"},
    "detective": {"body": "c11", "expression": "w10", "glasses": "e09", "hat": "h01", "necklace": "a04"},
    "popstar": {"body": "c08", "expression": "w02", "hat": "h09", "necklace": "a07", "held": "t13"},
}
