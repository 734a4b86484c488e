import { textKeys } from '../../app/feature-api/feature-manifest';

export const PRIVATE_MODE_HELP_TOPICS = ['master', 'individual', 'social', 'islands', 'assets'] as const;

/** The help page's texts, built from the topic names. */
export const PRIVATE_MODE_TEXT_KEYS = textKeys(
  'privateMode.help.masterTitle',
  'privateMode.help.masterBody',
  'privateMode.help.individualTitle',
  'privateMode.help.individualBody',
  'privateMode.help.socialTitle',
  'privateMode.help.socialBody',
  'privateMode.help.islandsTitle',
  'privateMode.help.islandsBody',
  'privateMode.help.assetsTitle',
  'privateMode.help.assetsBody',
);
