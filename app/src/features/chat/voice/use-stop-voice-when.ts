import { useEffect } from 'react';
import { useFeatureStore } from '../../../app/feature-api/app-services';
import { voiceStores } from './voice-stores';

/** Stops the playing voice whenever `condition` turns true (the chat left the front, recording began). */
export function useStopVoiceWhen(condition: boolean): void {
  const player = useFeatureStore(voiceStores, 'voicePlayer');
  useEffect(() => {
    if (condition) player.getState().stop();
  }, [condition, player]);
}
