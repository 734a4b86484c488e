// Build settings of this edition of the web application.
export const MARKET_REGION = 'overseas' as const;
export const APP_VERSION = '1.11.1';
export const BUILD_NUMBER: string | undefined = import.meta.env.VITE_LURQ_BUILD_NUMBER ?? '10110110';
/** The product web site of the region; a setting, overridable per build. */
export const PRODUCT_WEB_ORIGIN: string = import.meta.env.VITE_LURQ_WEB_ORIGIN ?? 'https://lurq.app';
