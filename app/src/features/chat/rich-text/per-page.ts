import type { ResettableStore } from '@lurq/core';
import type { AppServices } from '../../../app/feature-api/app-services';

/**
 * One instance per page's services, created on first use and reset with the account. The chat's helpers (link
 * verdicts, running reaction changes, recent reactions) live as long as the page, not as long as a screen.
 */
export function perPage<T extends ResettableStore>(name: string, create: (services: AppServices) => T) {
  const instances = new WeakMap<AppServices, T>();
  return (services: AppServices): T => {
    let instance = instances.get(services);
    if (!instance) {
      instance = create(services);
      instances.set(services, instance);
      services.core.stores.register(name, instance);
    }
    return instance;
  };
}
