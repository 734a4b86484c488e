import type { I18n } from '../../../ui/i18n/i18n';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { fontSize } from '../../../ui/tokens/tokens';
import { getPhoneMaxDigits, getPhoneMinDigits, isPhoneNumberValid, normalizeAreaCode } from '../rules/phone-rules';

/** The hint for a number that is not valid yet; the empty field shows none. */
export function phoneNumberHintText(t: I18n['t'], phoneNumber: string, areaCode: string): string | null {
  if (!phoneNumber || isPhoneNumberValid(phoneNumber, areaCode)) return null;
  const code = normalizeAreaCode(areaCode);
  if (code === '886') return t('login.phoneHintTaiwan');
  const min = getPhoneMinDigits(code);
  const max = getPhoneMaxDigits(code);
  if (min === max) return t('login.phoneHintLength', { areaCode: code, digits: min });
  return t('login.phoneHintInternational', { areaCode: code, min, max });
}

export function PhoneNumberHint({ phoneNumber, areaCode }: { phoneNumber: string; areaCode: string }) {
  const { t } = useI18n();
  const text = phoneNumberHintText(t, phoneNumber, areaCode);
  if (!text) return null;
  return <p style={{ margin: 0, fontSize: fontSize.sm, color: color.textSecondary }}>{text}</p>;
}
