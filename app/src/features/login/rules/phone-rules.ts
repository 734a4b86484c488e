import { getDefaultLoginAreaCode } from '@lurq/core';

interface PhoneRule {
  min: number;
  max: number;
  inputLength: number;
  pattern?: RegExp;
}

const OTHER_RULE: PhoneRule = { min: 6, max: 15, inputLength: 15 };

const RULES: Readonly<Record<string, PhoneRule>> = {
  '86': { min: 11, max: 11, inputLength: 11 },
  '852': { min: 8, max: 8, inputLength: 8 },
  '853': { min: 8, max: 8, inputLength: 8 },
  // local numbers are dialled with a trunk 0 that the international form drops
  '886': { min: 9, max: 10, inputLength: 10, pattern: /^0?9\d{8}$/ },
  '1': { min: 10, max: 10, inputLength: 14 },
};

/** Digits of the area code; an empty result means the edition's default. */
export function normalizeAreaCode(areaCode: string): string {
  const digits = areaCode.replace(/\D/g, '');
  return digits || getDefaultLoginAreaCode();
}

const ruleOf = (areaCode: string): PhoneRule => RULES[normalizeAreaCode(areaCode)] ?? OTHER_RULE;
const digitsOf = (phoneNumber: string): string => phoneNumber.replace(/\D/g, '');

export const getPhoneMinDigits = (areaCode: string): number => ruleOf(areaCode).min;
export const getPhoneMaxDigits = (areaCode: string): number => ruleOf(areaCode).max;
/** Characters the entry field takes: the display form may add separators to the digits. */
export const getPhoneInputMaxLength = (areaCode: string): number => ruleOf(areaCode).inputLength;

export function isPhoneNumberValid(phoneNumber: string, areaCode: string): boolean {
  const rule = ruleOf(areaCode);
  const digits = digitsOf(phoneNumber);
  if (rule.pattern) return rule.pattern.test(digits);
  return digits.length >= rule.min && digits.length <= rule.max;
}

/** Keeps digits only, cut to what the area code allows. */
export function sanitizePhoneInput(text: string, areaCode: string): string {
  return digitsOf(text).slice(0, getPhoneMaxDigits(areaCode));
}

/**
 * "(xxx) xxx-xxxx" for the North American plan, built up as digits arrive; no trailing separator, so a
 * backspace always removes a digit. Other area codes show the digits as typed.
 */
export function formatPhoneForDisplay(phoneNumber: string, areaCode: string): string {
  const digits = digitsOf(phoneNumber);
  if (normalizeAreaCode(areaCode) !== '1' || digits.length === 0) return digits;
  const area = digits.slice(0, 3);
  const exchange = digits.slice(3, 6);
  const line = digits.slice(6, 10);
  let text = `(${area}`;
  if (exchange) text += `) ${exchange}`;
  if (line) text += `-${line}`;
  return text;
}

/** The destination part of a cooldown key; null while the number is not valid. */
export function phoneDestination(phoneNumber: string, areaCode: string): string | null {
  if (!isPhoneNumberValid(phoneNumber, areaCode)) return null;
  const code = normalizeAreaCode(areaCode);
  let digits = digitsOf(phoneNumber);
  // 09xxxxxxxx and 9xxxxxxxx reach the same phone
  if (code === '886' && digits.startsWith('0')) digits = digits.slice(1);
  return `+${code}/${digits}`;
}

/** The phone as the code step names it: the middle hidden once the number is long enough. */
export function maskPhoneForDisplay(phoneNumber: string, areaCode: string): string {
  const code = normalizeAreaCode(areaCode);
  const digits = digitsOf(phoneNumber);
  if (digits.length < 7) return `+${code} ${digits}`;
  return `+${code} ${digits.slice(0, 3)}****${digits.slice(-4)}`;
}
