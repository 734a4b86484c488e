/** Simplified-Chinese name and pinyin initial of a row of the dial-code table, in the picker's order. */
export interface CountryNameZh {
  iso2: string;
  nameZh: string;
  initial: string;
}

// Grouped by the pinyin initial of the first character; the groups are the picker's sections.
const GROUPS: Readonly<Record<string, string>> = {
  A: 'AF 阿富汗,AX 奥兰群岛,AL 阿尔巴尼亚,DZ 阿尔及利亚,AR 阿根廷,AW 阿鲁巴,OM 阿曼,AZ 阿塞拜疆,AC 阿森松岛,AE 阿拉伯联合酋长国,EG 埃及,ET 埃塞俄比亚,IE 爱尔兰,EE 爱沙尼亚,AD 安道尔,AO 安哥拉,AI 安圭拉,AG 安提瓜和巴布达,AT 奥地利,AU 澳大利亚',
  B: 'BB 巴巴多斯,PG 巴布亚新几内亚,BS 巴哈马,PK 巴基斯坦,PY 巴拉圭,PS 巴勒斯坦,BH 巴林,PA 巴拿马,BR 巴西,BY 白俄罗斯,BM 百慕大,BG 保加利亚,MK 北马其顿,MP 北马里亚纳群岛,BJ 贝宁,BE 比利时,PE 秘鲁,IS 冰岛,PR 波多黎各,PL 波兰,BA 波斯尼亚和黑塞哥维那,BO 玻利维亚,BZ 伯利兹,BW 博茨瓦纳,BT 不丹,BF 布基纳法索,BI 布隆迪',
  C: 'KP 朝鲜,GQ 赤道几内亚',
  D: 'DK 丹麦,DE 德国,TL 东帝汶,TG 多哥,DO 多米尼加共和国,DM 多米尼克',
  E: 'EC 厄瓜多尔,ER 厄立特里亚,RU 俄罗斯',
  F: 'FR 法国,FO 法罗群岛,PF 法属波利尼西亚,GF 法属圭亚那,MF 法属圣马丁,VA 梵蒂冈,PH 菲律宾,FJ 斐济,FI 芬兰,CV 佛得角,FK 福克兰群岛',
  G: 'GM 冈比亚,CG 刚果（布）,CD 刚果（金）,CO 哥伦比亚,CR 哥斯达黎加,GD 格林纳达,GL 格陵兰,GE 格鲁吉亚,GG 根西岛,CU 古巴,GP 瓜德罗普,GU 关岛,GY 圭亚那',
  H: 'KZ 哈萨克斯坦,HT 海地,KR 韩国,NL 荷兰,BQ 荷属加勒比区,SX 荷属圣马丁,ME 黑山,HN 洪都拉斯',
  J: 'KI 基里巴斯,DJ 吉布提,KG 吉尔吉斯斯坦,GN 几内亚,GW 几内亚比绍,CA 加拿大,GH 加纳,GA 加蓬,KH 柬埔寨,CZ 捷克,ZW 津巴布韦',
  K: 'CM 喀麦隆,QA 卡塔尔,KY 开曼群岛,CC 科科斯（基林）群岛,KM 科摩罗,XK 科索沃,CI 科特迪瓦,KW 科威特,HR 克罗地亚,KE 肯尼亚,CK 库克群岛,CW 库拉索',
  L: 'LV 拉脱维亚,LS 莱索托,LA 老挝,LB 黎巴嫩,LT 立陶宛,LR 利比里亚,LY 利比亚,LI 列支敦士登,RE 留尼汪,LU 卢森堡,RW 卢旺达,RO 罗马尼亚',
  M: 'MG 马达加斯加,IM 马恩岛,MV 马尔代夫,MT 马耳他,MW 马拉维,MY 马来西亚,ML 马里,MH 马绍尔群岛,MQ 马提尼克,YT 马约特,MU 毛里求斯,MR 毛里塔尼亚,US 美国,AS 美属萨摩亚,VI 美属维尔京群岛,MN 蒙古,MS 蒙特塞拉特,BD 孟加拉国,FM 密克罗尼西亚,MM 缅甸,MD 摩尔多瓦,MA 摩洛哥,MC 摩纳哥,MZ 莫桑比克,MX 墨西哥',
  N: 'NA 纳米比亚,ZA 南非,SS 南苏丹,NR 瑙鲁,NI 尼加拉瓜,NP 尼泊尔,NE 尼日尔,NG 尼日利亚,NU 纽埃,NO 挪威,NF 诺福克岛',
  P: 'PW 帕劳,PN 皮特凯恩群岛,PT 葡萄牙',
  R: 'JP 日本,SE 瑞典,CH 瑞士',
  S: 'SV 萨尔瓦多,WS 萨摩亚,RS 塞尔维亚,SL 塞拉利昂,SN 塞内加尔,CY 塞浦路斯,SC 塞舌尔,SA 沙特阿拉伯,BL 圣巴泰勒米,CX 圣诞岛,ST 圣多美和普林西比,SH 圣赫勒拿,KN 圣基茨和尼维斯,LC 圣卢西亚,SM 圣马力诺,PM 圣皮埃尔和密克隆,VC 圣文森特和格林纳丁斯,LK 斯里兰卡,SK 斯洛伐克,SI 斯洛文尼亚,SJ 斯瓦尔巴和扬马延,SZ 斯威士兰,SD 苏丹,SR 苏里南,SB 所罗门群岛,SO 索马里',
  T: 'TJ 塔吉克斯坦,TH 泰国,TZ 坦桑尼亚,TO 汤加,TC 特克斯和凯科斯群岛,TT 特立尼达和多巴哥,TN 突尼斯,TV 图瓦卢,TR 土耳其,TM 土库曼斯坦,TK 托克劳',
  W: 'WF 瓦利斯和富图纳,VU 瓦努阿图,GT 危地马拉,VE 委内瑞拉,BN 文莱,UG 乌干达,UA 乌克兰,UY 乌拉圭,UZ 乌兹别克斯坦',
  X: 'ES 西班牙,EH 西撒哈拉,GR 希腊,SG 新加坡,NC 新喀里多尼亚,NZ 新西兰,HU 匈牙利,SY 叙利亚',
  Y: 'JM 牙买加,AM 亚美尼亚,YE 也门,IQ 伊拉克,IR 伊朗,IL 以色列,IT 意大利,IN 印度,ID 印度尼西亚,GB 英国,VG 英属维尔京群岛,IO 英属印度洋领地,JO 约旦,VN 越南',
  Z: 'ZM 赞比亚,JE 泽西岛,TD 乍得,GI 直布罗陀,CL 智利,CF 中非,CN 中国大陆,HK 中国香港,MO 中国澳门,TW 中国台湾',
};

export const COUNTRY_NAMES_ZH: readonly CountryNameZh[] = Object.entries(GROUPS).flatMap(([initial, list]) =>
  list.split(',').map((entry) => {
    const [iso2 = '', nameZh = ''] = entry.split(' ');
    return { iso2, nameZh, initial };
  }),
);
