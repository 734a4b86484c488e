export type OctoImageSaveResult = 'saved' | 'unsupported' | 'failed';

/** The desktop web view cannot capture a view into a picture, nor hand one to a photo library. */
export const octoImageSaveSupported = false;

export async function saveOctoImage(_value: string): Promise<OctoImageSaveResult> {
  return 'unsupported';
}
